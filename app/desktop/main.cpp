// The desktop client: a GTK window the size of the phone's screen that shows the client's key
// window and turns the mouse into a finger and the keyboard into the phone's keyboard. GLib
// drives the client's run loop, so HTTP replies, timers and animations run as they do on the
// phone.
//
//   community-client [--home DIR] [--server URL] [--lang LANG] [--resources DIR]
//                    [--screenshot FILE [--wait SECONDS]] [--startup-times]

#include "app/desktop/ClientStart.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/KeyInput.h"
#include "app/desktop/PickerDialog.h"
#include "app/desktop/PointerInput.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/WebPageModule.h"
#include "core/AppDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/HttpLibrary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/ImagePicker.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

const int kPixelWidth = static_cast<int>(pf::kScreenWidth * pf::kScreenScale);
const int kPixelHeight = static_cast<int>(pf::kScreenHeight * pf::kScreenScale);

// Everything the window needs between GTK's callbacks.
struct Host {
    GMainLoop* mainLoop = nullptr;
    GtkWidget* area = nullptr;
    GtkIMContext* im = nullptr;
    GtkEventController* keyController = nullptr;
    PointerInput pointer;
    KeyInput keys;
    pf::Point pointerPosition;
    // The touchpad pinch's scale at its last step.
    double zoomScale = 1;
    std::weak_ptr<pf::Window> shownWindow;
    // Holds the pages' layer under the drawing area once the web page module is there.
    GtkWidget* stack = nullptr;
    const WebPageModuleApi* pages = nullptr;
    bool firstFrameDrawn = false;
    bool tabFrameDrawn = false;
    std::weak_ptr<pf::Responder> textTarget;
    bool hadTextTarget = false;
    cairo_surface_t* frame = nullptr;
    guint timerSource = 0;
    // Types the input method's queued text once the events waiting now are handled.
    guint keysSource = 0;
    // The picture chooser while it is open, over the area.
    GtkWidget* chooserPanel = nullptr;
    GtkWidget* chooser = nullptr;
    std::atomic<bool> turnQueued{false};
};

void pump(Host& host);

// The host of the window shown; the drawing area asks it where pages lie under the pointer.
Host* shownHost = nullptr;

// Whether a point of the drawing area falls on a web page the view tree shows there (not on a
// toolkit view above it): there the pointer goes through to the page's widget below.
bool pageUnder(Host& host, double x, double y)
{
    auto window = host.shownWindow.lock();
    if (!window)
        return false;
    const pf::Point screen = host.pointer.toScreen({x, y});
    if (screen.x < 0 || screen.y < 0 || screen.x >= pf::kScreenWidth || screen.y >= pf::kScreenHeight)
        return false;
    for (auto view = window->hitTest(window->convertPointFromWindow(screen)); view; view = view->superview())
        if (auto* web = dynamic_cast<pf::WebView*>(view.get()))
            return host.pages && host.pages->showsAt(web->engine(), x, y);
    return false;
}

// The drawing area takes the pointer everywhere but over the pages it leaves holes for.
gboolean phoneAreaContains(GtkWidget* widget, double x, double y)
{
    if (x < 0 || y < 0 || x >= gtk_widget_get_width(widget) || y >= gtk_widget_get_height(widget))
        return FALSE;
    return shownHost && pageUnder(*shownHost, x, y) ? FALSE : TRUE;
}

GType phoneAreaType()
{
    static GType type = g_type_register_static_simple(
        GTK_TYPE_DRAWING_AREA, "CommunityPhoneArea", sizeof(GtkDrawingAreaClass),
        +[](gpointer klass, gpointer) { GTK_WIDGET_CLASS(klass)->contains = phoneAreaContains; }, sizeof(GtkDrawingArea),
        nullptr, GTypeFlags(0));
    return type;
}

gboolean onLoopIdle(gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    host.turnQueued = false;
    pump(host);
    return G_SOURCE_REMOVE;
}

gboolean onLoopTimer(gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    host.timerSource = 0;
    pump(host);
    return G_SOURCE_REMOVE;
}

// Called from any thread when work is posted to the client's loop: one idle source at a time
// brings the loop's turn onto GLib's main thread. At idle priority, so a transfer posting its
// progress all the time cannot hold back input and drawing.
void queueTurn(Host& host)
{
    if (!host.turnQueued.exchange(true))
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, onLoopIdle, &host, nullptr);
}

void armTimer(Host& host)
{
    if (host.timerSource) {
        g_source_remove(host.timerSource);
        host.timerSource = 0;
    }
    const double seconds = pf::RunLoop::main().secondsUntilNextTimer();
    if (seconds < 0)
        return;
    const double ms = std::ceil(seconds * 1000);
    host.timerSource = g_timeout_add(ms > INT_MAX ? INT_MAX : static_cast<guint>(ms), onLoopTimer, &host);
}

// The input method composes for the view that takes text; it is told when that changes, and
// where to put its candidates.
void followTextTarget(Host& host)
{
    auto target = KeyInput::target();
    const bool has = target != nullptr;
    if (target != host.textTarget.lock() || has != host.hadTextTarget) {
        gtk_im_context_reset(host.im);
        if (has)
            gtk_im_context_focus_in(host.im);
        else
            gtk_im_context_focus_out(host.im);
        host.textTarget = target;
        host.hadTextTarget = has;
    }
    if (auto rect = KeyInput::targetRect()) {
        const pf::Rect r = host.pointer.toArea(*rect);
        GdkRectangle caret{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                           static_cast<int>(r.height())};
        gtk_im_context_set_cursor_location(host.im, &caret);
    }
}

// The key window (a language switch may build a new one) tells the area when it needs a frame.
void followWindow(Host& host)
{
    auto window = pf::Window::keyWindow();
    if (window == host.shownWindow.lock())
        return;
    host.shownWindow = window;
    if (window) {
        GtkWidget* area = host.area;
        window->onNeedsFrame = [area] { gtk_widget_queue_draw(area); };
    }
    gtk_widget_queue_draw(host.area);
}

// One turn of the client's loop: what is posted and what fell due, then the next timer.
void pump(Host& host)
{
    auto& loop = pf::RunLoop::main();
    // Bounded, so a task that keeps posting work cannot starve GTK's own events.
    for (int i = 0; i < 1000 && loop.runOnce(0); ++i) {
    }
    armTimer(host);
    followWindow(host);
    followTextTarget(host);
    if (auto window = host.shownWindow.lock(); window && window->needsFrame())
        gtk_widget_queue_draw(host.area);
}

// The pages' layer goes under the drawing area, and the browser engine starts its processes.
void attachPages(Host& host, const WebPageModuleApi& pages)
{
    if (host.pages || !host.stack)
        return;
    host.pages = &pages;
    pages.setFrameTarget(host.frame);
    gtk_overlay_set_child(GTK_OVERLAY(host.stack), static_cast<GtkWidget*>(pages.install()));
    pages.warmUp();
    gtk_widget_queue_draw(host.area);
}

// With --startup-times: when main began and when the first frame of the tab frame was painted.
std::int64_t mainBegan = 0;
bool reportStartup = false;

std::int64_t monotonicNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The first frame that shows a screen of the client is being painted. The web page module and
// the HTTP library are loaded on the first idle moment after it, so that their libraries never
// stand between the launch and what the person sees.
void firstFrameDrawn(Host& host)
{
    host.firstFrameDrawn = true;
    g_idle_add_full(
        G_PRIORITY_LOW, +[](gpointer) -> gboolean {
            pf::http::releaseLibraryLoading();
            WebPageModule::startLoading();
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
}

// With --startup-times, the first frame that shows the tab frame (after the launch advert, when
// the settings name one) is being painted: once it is on screen the times are printed and the
// client quits.
void tabFrameDrawn(Host& host)
{
    host.tabFrameDrawn = true;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(host.area);
    g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* clock, gpointer data) {
                         std::cout << "main " << mainBegan << "\nfirst-frame " << monotonicNanoseconds() << "\n" << std::flush;
                         g_signal_handlers_disconnect_by_data(clock, data);
                         g_main_loop_quit(static_cast<Host*>(data)->mainLoop);
                     }),
                     &host);
}

// The next frame of an animation. The loop's turn runs first: its idle source waits behind
// drawing, and while frames take longer than their interval (the sanitizer build) it would
// wait as long as anything moves, so a reply that came during a spinner would be handled
// only when some timer fell due.
gboolean onFrameDue(gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    pump(host);
    gtk_widget_queue_draw(host.area);
    return G_SOURCE_REMOVE;
}

void draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    host.pointer.setAreaSize(width, height);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_paint(cr);
    auto window = host.shownWindow.lock();
    if (!window)
        return;

    // The tree is always drawn at the phone's 2x, on white; the area shows that picture
    // fitted. Web pages are widgets under the area: their views leave transparent holes.
    cairo_t* fc = cairo_create(host.frame);
    cairo_set_source_rgb(fc, 1, 1, 1);
    cairo_paint(fc);
    cairo_scale(fc, pf::kScreenScale, pf::kScreenScale);
    if (host.pages)
        host.pages->beginFrame();
    window->renderWindow(fc);
    cairo_destroy(fc);
    cairo_surface_flush(host.frame);

    const pf::Point origin = host.pointer.origin();
    const double fit = host.pointer.scale() / pf::kScreenScale;
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    cairo_scale(cr, fit, fit);
    cairo_rectangle(cr, 0, 0, kPixelWidth, kPixelHeight);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, host.frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), fit == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    if (host.pages)
        host.pages->endFrame(origin.x, origin.y, fit, host.pointer.scale());
    if (!host.firstFrameDrawn && window->rootViewController())
        firstFrameDrawn(host);
    if (reportStartup && !host.tabFrameDrawn && clientIsUp(*window))
        tabFrameDrawn(host);

    // Animations are worked out from the clock at each frame, so while one runs the next
    // frame is asked for. A draw asked for while GTK is painting can be lost (an animation
    // then stands still half way until something else redraws), so it is asked for once the
    // paint is over, a frame's time later.
    if (window->needsFrame())
        g_timeout_add(16, onFrameDue, &host);
}

// After input, the client may have posted work, started timers or changed the screen.
void afterInput(Host& host)
{
    pump(host);
}

// Text the input method commits is typed after the events already waiting (keys that queued
// up while the client was busy come as many commits), before the next frame: one layout of the
// text for all of them.
void typeQueuedKeys(Host& host)
{
    if (host.keysSource) {
        g_source_remove(host.keysSource);
        host.keysSource = 0;
    }
    if (host.keys.flush())
        afterInput(host);
}

void onDragBegin(GtkGestureDrag* gesture, double x, double y, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    typeQueuedKeys(host);
    gtk_widget_grab_focus(host.area);
    host.pointerPosition = {x, y};
    host.pointer.buttonPressed(1, {x, y});
    afterInput(host);
}

void onDragUpdate(GtkGestureDrag* gesture, double dx, double dy, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    double x = 0, y = 0;
    gtk_gesture_drag_get_start_point(gesture, &x, &y);
    host.pointer.pointerMoved({x + dx, y + dy});
    afterInput(host);
}

void onDragEnd(GtkGestureDrag* gesture, double dx, double dy, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    double x = 0, y = 0;
    gtk_gesture_drag_get_start_point(gesture, &x, &y);
    host.pointer.buttonReleased(1, {x + dx, y + dy});
    afterInput(host);
}

void onGestureCancel(GtkGesture*, GdkEventSequence*, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    host.pointer.cancel();
    afterInput(host);
}

void onMotion(GtkEventControllerMotion*, double x, double y, gpointer data)
{
    static_cast<Host*>(data)->pointerPosition = {x, y};
}

gboolean onScroll(GtkEventControllerScroll* controller, double dx, double dy, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    const auto state = gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
    // Shift turns a plain wheel sideways, as in desktop programs.
    if ((state & GDK_SHIFT_MASK) && dx == 0)
        std::swap(dx, dy);
    const auto unit = gtk_event_controller_scroll_get_unit(controller) == GDK_SCROLL_UNIT_WHEEL
                          ? PointerInput::WheelUnit::Notches
                          : PointerInput::WheelUnit::Pixels;
    // Ctrl with the wheel is the two-finger pinch: up zooms in, as in desktop viewers.
    const bool moved =
        (state & GDK_CONTROL_MASK)
            ? host.pointer.pinch(host.pointerPosition,
                                 std::pow(PointerInput::kZoomPerNotch,
                                          unit == PointerInput::WheelUnit::Notches ? -dy : -dy / 20))
            : host.pointer.wheel(host.pointerPosition, dx, dy, unit);
    afterInput(host);
    return moved;
}

// A touchpad pinch reports its scale since it began; the phone's pinch takes the steps.
void onZoomChanged(GtkGestureZoom* gesture, double scale, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    double x = 0, y = 0;
    if (host.zoomScale > 0 && gtk_gesture_get_bounding_box_center(GTK_GESTURE(gesture), &x, &y))
        host.pointer.pinch({x, y}, scale / host.zoomScale);
    host.zoomScale = scale;
    afterInput(host);
}

void onZoomBegin(GtkGesture*, GdkEventSequence*, gpointer data)
{
    static_cast<Host*>(data)->zoomScale = 1;
}

void onCommit(GtkIMContext*, const char* text, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    if (!host.keys.queue(text ? text : "") || host.keysSource)
        return;
    host.keysSource = g_idle_add_full(
        G_PRIORITY_DEFAULT + 10,
        +[](gpointer data) -> gboolean {
            auto& host = *static_cast<Host*>(data);
            host.keysSource = 0;
            typeQueuedKeys(host);
            return G_SOURCE_REMOVE;
        },
        &host, nullptr);
}

gboolean onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    KeyInput::Key key = KeyInput::Key::Other;
    switch (keyval) {
    case GDK_KEY_BackSpace: key = KeyInput::Key::Backspace; break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: key = KeyInput::Key::Return; break;
    default: break;
    }
    const bool shortcut = state & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_META_MASK);
    const bool taken = host.keys.keyPressed(key, shortcut);
    afterInput(host);
    return taken;
}

void onAreaResize(GtkDrawingArea*, int width, int height, gpointer data)
{
    static_cast<Host*>(data)->pointer.setAreaSize(width, height);
}

// Ctrl-C in the terminal (scripts/run) closes the window as its close button would.
gboolean onStopSignal(gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    host.pointer.cancel();
    g_main_loop_quit(host.mainLoop);
    return G_SOURCE_CONTINUE;
}

// The input method holds the area and the area's settings; it must let go of them while the
// area is whole. At "destroy" the area is already being taken apart, which made GTK report
// criticals on every close.
void detachInputMethod(Host& host)
{
    if (!host.im)
        return;
    if (host.keyController)
        gtk_event_controller_key_set_im_context(GTK_EVENT_CONTROLLER_KEY(host.keyController), nullptr);
    gtk_im_context_focus_out(host.im);
    gtk_im_context_set_client_widget(host.im, nullptr);
    host.keyController = nullptr;
}

gboolean onCloseRequest(GtkWindow*, gpointer data)
{
    detachInputMethod(*static_cast<Host*>(data));
    return FALSE;  // close as asked
}

void onWindowDestroy(GtkWidget*, gpointer data)
{
    auto& host = *static_cast<Host*>(data);
    detachInputMethod(host);
    host.pointer.cancel();
    g_main_loop_quit(host.mainLoop);
}

// As large as the phone's 2x picture, or smaller so that it fits on the display.
double fitToDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    GListModel* monitors = display ? gdk_display_get_monitors(display) : nullptr;
    if (!monitors || g_list_model_get_n_items(monitors) == 0)
        return 1;
    auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    g_object_unref(monitor);
    // Room for the title bar and a panel.
    const double fit = std::min((area.width - 32.0) / kPixelWidth, (area.height - 112.0) / kPixelHeight);
    return fit > 0 ? std::min(1.0, fit) : 1;
}

// The picture chooser closes with the files chosen (none: cancelled); the client takes taps
// and keys again, and the picker that asked hears of it.
void closePictureChooser(Host& host, bool accepted)
{
    GtkWidget* panel = host.chooserPanel;
    if (!panel)
        return;
    std::vector<std::string> files;
    GListModel* chosen = accepted ? gtk_file_chooser_get_files(GTK_FILE_CHOOSER(host.chooser)) : nullptr;
    for (guint i = 0; chosen && i < g_list_model_get_n_items(chosen); ++i) {
        GFile* file = G_FILE(g_list_model_get_item(chosen, i));
        if (char* path = g_file_get_path(file)) {
            files.emplace_back(path);
            g_free(path);
        }
        g_object_unref(file);
    }
    if (chosen)
        g_object_unref(chosen);
    host.chooserPanel = nullptr;
    host.chooser = nullptr;
    if (auto* window = GTK_WINDOW(gtk_widget_get_root(host.area)))
        gtk_window_set_default_widget(window, nullptr);
    gtk_overlay_remove_overlay(GTK_OVERLAY(host.stack), panel);
    gtk_widget_set_sensitive(host.area, TRUE);
    gtk_widget_grab_focus(host.area);
    PickerDialog::answer(panel, files);
    pump(host);
}

// Pictures are chosen in the toolkit's file chooser, laid over the lower half of the client's
// own window rather than in a window of its own: a dialog window relies on a window manager to
// be shown above the client (without one, as on a virtual display, it stayed hidden while its
// modality took every tap). While it is open the client takes no taps or keys.
void openPictureChooser(Host& host, const std::shared_ptr<pf::ImagePicker>& picker)
{
    const PickerDialog d = PickerDialog::forPicker(*picker);
    GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    PickerDialog::hold(panel, picker);
    if (host.chooserPanel || !host.stack) {
        // One chooser at a time, as one modal dialog was.
        PickerDialog::answer(panel, {});
        g_object_ref_sink(panel);
        g_object_unref(panel);
        return;
    }
    // The theme's window background: the client's picture must not show through.
    gtk_widget_add_css_class(panel, "background");
    gtk_widget_set_valign(panel, GTK_ALIGN_END);
    const PickerDialog::Size size =
        PickerDialog::sizeWithin({gtk_widget_get_width(host.area), gtk_widget_get_height(host.area)});
    gtk_widget_set_size_request(panel, -1, size.height);

    GtkWidget* title = gtk_label_new(d.title.c_str());
    gtk_widget_add_css_class(title, "heading");
    gtk_widget_set_margin_top(title, 6);
    gtk_box_append(GTK_BOX(panel), title);

    GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_OPEN);
    gtk_widget_set_vexpand(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), d.multiple);
    GtkFileFilter* filter = gtk_file_filter_new();
    for (const auto& pattern : d.patterns)
        gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
    g_object_unref(filter);
    GFile* folder = g_file_new_for_path(d.folder.c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder, nullptr);
    g_object_unref(folder);
    gtk_box_append(GTK_BOX(panel), chooser);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_halign(buttons, GTK_ALIGN_END);
    gtk_widget_set_margin_end(buttons, 6);
    gtk_widget_set_margin_bottom(buttons, 6);
    GtkWidget* cancel = gtk_button_new_with_label(d.cancelLabel.c_str());
    GtkWidget* accept = gtk_button_new_with_label(d.acceptLabel.c_str());
    gtk_widget_add_css_class(accept, "suggested-action");
    g_signal_connect(cancel, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         closePictureChooser(*static_cast<Host*>(data), false);
                     }),
                     &host);
    g_signal_connect(accept, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                         closePictureChooser(*static_cast<Host*>(data), true);
                     }),
                     &host);
    gtk_box_append(GTK_BOX(buttons), cancel);
    gtk_box_append(GTK_BOX(buttons), accept);
    gtk_box_append(GTK_BOX(panel), buttons);

    host.chooserPanel = panel;
    host.chooser = chooser;
    gtk_widget_set_sensitive(host.area, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(host.stack), panel);
    // A double click on a file, or Return, chooses it.
    if (auto* window = GTK_WINDOW(gtk_widget_get_root(host.area)))
        gtk_window_set_default_widget(window, accept);
    gtk_widget_grab_focus(chooser);
}

// Shows the key window until the desktop window is closed.
int runWindow()
{
    Host host;
    host.mainLoop = g_main_loop_new(nullptr, FALSE);
    host.frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPixelWidth, kPixelHeight);

    GtkWidget* top = gtk_window_new();
    const std::string title = pf::Bundle::main().string("CFBundleDisplayName").value_or("community-client");
    gtk_window_set_title(GTK_WINDOW(top), title.c_str());
    const double fit = fitToDisplay();
    gtk_window_set_default_size(GTK_WINDOW(top), static_cast<int>(kPixelWidth * fit),
                                static_cast<int>(kPixelHeight * fit));

    shownHost = &host;
    host.area = GTK_WIDGET(g_object_new(phoneAreaType(), nullptr));
    gtk_widget_set_focusable(host.area, TRUE);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(host.area), draw, &host, nullptr);
    g_signal_connect(host.area, "resize", G_CALLBACK(onAreaResize), &host);
    // The pages' widgets lie under the area, which draws the toolkit's views over them.
    host.stack = gtk_overlay_new();
    gtk_overlay_set_child(GTK_OVERLAY(host.stack), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
    gtk_overlay_add_overlay(GTK_OVERLAY(host.stack), host.area);
    gtk_window_set_child(GTK_WINDOW(top), host.stack);
    if (const WebPageModuleApi* pages = WebPageModule::loaded())
        attachPages(host, *pages);

    GtkGesture* drag = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "drag-begin", G_CALLBACK(onDragBegin), &host);
    g_signal_connect(drag, "drag-update", G_CALLBACK(onDragUpdate), &host);
    g_signal_connect(drag, "drag-end", G_CALLBACK(onDragEnd), &host);
    g_signal_connect(drag, "cancel", G_CALLBACK(onGestureCancel), &host);
    gtk_widget_add_controller(host.area, GTK_EVENT_CONTROLLER(drag));

    GtkEventController* motion = gtk_event_controller_motion_new();
    g_signal_connect(motion, "enter", G_CALLBACK(onMotion), &host);
    g_signal_connect(motion, "motion", G_CALLBACK(onMotion), &host);
    gtk_widget_add_controller(host.area, motion);

    GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
    g_signal_connect(scroll, "scroll", G_CALLBACK(onScroll), &host);
    gtk_widget_add_controller(host.area, scroll);

    GtkGesture* zoom = gtk_gesture_zoom_new();
    g_signal_connect(zoom, "begin", G_CALLBACK(onZoomBegin), &host);
    g_signal_connect(zoom, "scale-changed", G_CALLBACK(onZoomChanged), &host);
    gtk_widget_add_controller(host.area, GTK_EVENT_CONTROLLER(zoom));

    host.im = gtk_im_multicontext_new();
    gtk_im_context_set_client_widget(host.im, host.area);
    // The fields draw only committed text, so the input method shows what is being composed
    // in its own window.
    gtk_im_context_set_use_preedit(host.im, FALSE);
    g_signal_connect(host.im, "commit", G_CALLBACK(onCommit), &host);
    GtkEventController* keys = gtk_event_controller_key_new();
    host.keyController = keys;
    gtk_event_controller_key_set_im_context(GTK_EVENT_CONTROLLER_KEY(keys), host.im);
    g_signal_connect(keys, "key-pressed", G_CALLBACK(onKeyPressed), &host);
    gtk_widget_add_controller(host.area, keys);

    g_signal_connect(top, "close-request", G_CALLBACK(onCloseRequest), &host);
    g_signal_connect(top, "destroy", G_CALLBACK(onWindowDestroy), &host);
    const guint interrupt = g_unix_signal_add(SIGINT, onStopSignal, &host);
    const guint terminate = g_unix_signal_add(SIGTERM, onStopSignal, &host);

    // Web addresses the client hands outside open in the desktop's browser.
    pf::Application::sharedApplication().urlOpener = [top](const std::string& url) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
            return false;
        gtk_show_uri(GTK_WINDOW(top), url.c_str(), GDK_CURRENT_TIME);
        return true;
    };
    // Pictures are chosen in a file chooser over the window; the picker waits for its answer.
    pf::ImagePicker::setHost([&host](const std::shared_ptr<pf::ImagePicker>& picker) { openPictureChooser(host, picker); });
    pf::RunLoop::main().setWakeupHandler([&host] { queueTurn(host); });
    pump(host);
    gtk_window_present(GTK_WINDOW(top));
    gtk_widget_grab_focus(host.area);

    g_main_loop_run(host.mainLoop);

    // Threads still finishing transfers may post after this; they must not reach the host.
    pf::RunLoop::main().setWakeupHandler(nullptr);
    WebPageModule::stopServing();
    if (host.pages) {
        host.pages->setFrameTarget(nullptr);
        host.pages->uninstall();
    }
    shownHost = nullptr;
    pf::Application::sharedApplication().urlOpener = nullptr;
    pf::ImagePicker::setHost(nullptr);
    if (auto shown = host.shownWindow.lock())
        shown->onNeedsFrame = nullptr;
    g_source_remove(interrupt);
    g_source_remove(terminate);
    if (host.timerSource)
        g_source_remove(host.timerSource);
    if (host.keysSource)
        g_source_remove(host.keysSource);
    if (host.area && GTK_IS_WIDGET(host.area) && gtk_widget_get_root(host.area))
        detachInputMethod(host);
    g_object_unref(host.im);
    host.im = nullptr;
    cairo_surface_destroy(host.frame);
    g_main_loop_unref(host.mainLoop);
    return 0;
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    mainBegan = monotonicNanoseconds();
    const ParsedOptions parsed = parseDesktopOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "community-client: " << parsed.error << " (--help lists the options)\n";
        return 2;
    }
    DesktopOptions options = parsed.options;
    if (options.help) {
        std::cout << desktopUsage("community-client");
        return 0;
    }
    if (const std::string problem = applyDesktopOptions(options); !problem.empty()) {
        std::cerr << "community-client: " << problem << "\n";
        return 1;
    }

    bool windowed = options.screenshot.empty();
    if (windowed && !hasDisplay()) {
        std::cerr << "community-client: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "running without a window and writing a screenshot instead\n";
        windowed = false;
    }
    if (windowed) {
        // The window's class and application id, which the desktop shows and groups it by.
        g_set_prgname("community-client");
        g_set_application_name(pf::Bundle::main().string("CFBundleDisplayName").value_or("community-client").c_str());
        // Without a session bus there is no accessibility bus either: say so to GTK rather
        // than have it warn at every start.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); !bus || !*bus)
            setenv("GTK_A11Y", "none", 0);
        // The window shows one picture that the client draws with Cairo; GTK's GL renderer
        // would only put it on screen, and making its context loads the display's GL driver
        // at every launch (most of a second with a software driver). Pages draw without it
        // too. Set either variable to have GTK's own choice.
        if (!std::getenv("GSK_RENDERER") && !std::getenv("GDK_DEBUG")) {
            setenv("GSK_RENDERER", "cairo", 0);
            setenv("GDK_DEBUG", "gl-disable", 0);
        }
    }
    if (windowed && !gtk_init_check()) {
        std::cerr << "community-client: cannot open the display; "
                     "running without a window and writing a screenshot instead\n";
        windowed = false;
    }
    // GTK has given the process the desktop's locale, for input methods and the file chooser.
    // The client writes and reads numbers the same in every locale anyway; numbers keep the C
    // locale's spelling for the libraries too, whose printf and strtod would write and read "1,5".
    std::setlocale(LC_NUMERIC, "C");
    if (!windowed && options.screenshot.empty())
        options.screenshot = pf::Home::tmp() + "screenshot.png";
    // In the window, pages are the browser engine's, from its module; a web view the first
    // screen asks for waits for the module.
    if (windowed)
        WebPageModule::serveWebViews(WebPageModule::besideProgram(), [](const WebPageModuleApi& pages) {
            if (shownHost)
                attachPages(*shownHost, pages);
        });
    reportStartup = options.startupTimes;
    if (reportStartup && !windowed) {
        std::cerr << "community-client: --startup-times needs a display\n";
        return 1;
    }

    // The first screen is drawn from what the client keeps; its first requests wait for the
    // frame, and the HTTP library is opened after it (see firstFrameDrawn), unless that frame
    // itself waits on a reply (a first start).
    // Held here, so the client goes before the process's singletons do.
    const auto delegate = startClient(windowed ? LibraryLoading::AfterFirstFrame : LibraryLoading::AtOnce);
    const auto window = delegate->window;
    if (!window) {
        std::cerr << "community-client: the client did not start\n";
        return 1;
    }
    if (!windowed)
        return takeScreenshot(window, options.screenshot, options.waitSeconds, kScreenshotQuietSeconds, std::cout,
                              std::cerr);
    return runWindow();
}
