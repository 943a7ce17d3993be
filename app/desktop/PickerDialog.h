#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pf {
class ImagePicker;
}

// The desktop's file chooser standing in for the phone's picture picker and camera: what the
// chooser shows for a picker, and the answer it gives back. Only main.cpp opens the chooser (laid
// over the window; "dialog" below is the chooser, whatever holds it).
struct PickerDialog {
    std::string title;
    std::string acceptLabel;
    std::string cancelLabel;
    std::string folder;  // where it opens: the album, else the home folder
    bool multiple = false;
    std::vector<std::string> patterns;  // picture files only

    static PickerDialog forPicker(const pf::ImagePicker& picker);

    // Pixels; -1 leaves that side to the dialog's own measure.
    struct Size {
        int width = -1;
        int height = -1;
    };
    // The size the chooser opens at over a window of `window`: no wider than the window, so
    // its buttons stay over it, and half its height. A window not yet measured (a side of 0
    // or less) leaves the dialog its own size.
    static Size sizeWithin(Size window);

    // The pickers waiting for their dialog, by dialog.
    static void hold(const void* dialog, const std::shared_ptr<pf::ImagePicker>& picker);
    // The dialog closed with these files (none: it was cancelled); its picker hears of it.
    static void answer(const void* dialog, const std::vector<std::string>& files);
};
