/*
 * An HTTP-only web engine that turns pages into plain text rather than rendering them. Every
 * navigation goes to the client's decision callback first; if it is allowed and belongs to this
 * view, `fetch` gets the page through the shared HTTP client, then keeps its HTML, title, text and
 * final address. Link lookups, link taps and the list of links all re-scan the stored HTML for
 * anchors and resolve each address against the current page. A generation counter, raised by each
 * fetch and by `stopLoading`, makes every reply that belongs to an older request do nothing.
 */
#include <algorithm>
#include <cctype>

#include "platform/foundation/Http.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/Utf16.h"
#include "platform/web/WebEngine.h"

namespace pf {
namespace {

// Lowercases byte by byte, so the copy is as long as the input and any position found in it also
// indexes the original. The cast to unsigned char keeps `tolower` defined for bytes above 0x7F.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool isHttp(const std::string& url)
{
    auto l = lower(url.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

// Encodes one code point as UTF-8, for example 0xE9: 0xE9 >> 6 = 3 gives 0xC3, and 0xE9 & 0x3F =
// 0x29 gives 0xA9. A zero, a surrogate or a value above 0x10FFFF appends nothing, so its entity
// simply vanishes.
void appendUtf8(std::string& out, unsigned long cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A reference is decoded only when its ';' is at most 10 characters after the '&'. An unknown name
// or bad digits copy the '&' as it is, and the scan goes on from the next character. "nbsp"
// becomes a plain space, which tidyLines later merges with its neighbours.
std::string decodeEntities(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            auto semi = s.find(';', i);
            if (semi != std::string::npos && semi - i <= 10) {
                std::string name = s.substr(i + 1, semi - i - 1);
                bool known = true;
                if (name == "amp") out += '&';
                else if (name == "lt") out += '<';
                else if (name == "gt") out += '>';
                else if (name == "quot") out += '"';
                else if (name == "apos") out += '\'';
                else if (name == "nbsp") out += ' ';
                else if (name.size() > 1 && name[0] == '#') {
                    bool hex = name[1] == 'x' || name[1] == 'X';
                    std::string digits = name.substr(hex ? 2 : 1);
                    // Eight digits at most keeps `stoul` within 32 bits in either base. Values
                    // beyond Unicode are then dropped by appendUtf8.
                    bool valid = !digits.empty() && digits.size() <= 8 &&
                                 std::all_of(digits.begin(), digits.end(), [hex](unsigned char c) {
                                     return hex ? std::isxdigit(c) : std::isdigit(c);
                                 });
                    if (valid)
                        appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
                    else
                        known = false;
                } else
                    known = false;
                if (known) {
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// Collapses blanks inside each line and drops empty lines.
std::string tidyLines(const std::string& s)
{
    // `blank` is set only once a line has text, so leading whitespace is dropped and a run inside
    // a line becomes a single space. For example, "  a \t b\n\n c" becomes "a b\nc".
    std::string out, line;
    bool blank = false;
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty()) {
            if (!out.empty())
                out += '\n';
            out += line;
        }
        line.clear();
        blank = false;
    };
    for (char c : s) {
        if (c == '\n') {
            flush();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            if (!line.empty())
                blank = true;
        } else {
            if (blank)
                line += ' ';
            blank = false;
            line += c;
        }
    }
    flush();
    return out;
}

}  // namespace

namespace {
// Empty until setFactory is called. makeDefault uses it only when it is set and returns an engine;
// otherwise it builds a plain HttpWebEngine.
std::function<std::shared_ptr<WebEngine>()>& webEngineFactory()
{
    static std::function<std::shared_ptr<WebEngine>()> factory;
    return factory;
}
}  // namespace

void WebEngine::setFactory(std::function<std::shared_ptr<WebEngine>()> factory)
{
    webEngineFactory() = std::move(factory);
}

std::shared_ptr<WebEngine> WebEngine::makeDefault()
{
    if (auto& factory = webEngineFactory())
        if (auto engine = factory())
            return engine;
    return HttpWebEngine::create();
}

std::shared_ptr<HttpWebEngine> HttpWebEngine::create()
{
    return std::shared_ptr<HttpWebEngine>(new HttpWebEngine());
}

std::string HttpWebEngine::extractTitle(const std::string& html)
{
    // Tags are searched for in the lowercased copy, but the title is cut from the original, so its
    // letter case is kept. The search starts at the '>' of the opening tag, which skips any
    // attributes.
    std::string l = lower(html);
    auto open = l.find("<title");
    if (open == std::string::npos)
        return {};
    auto start = l.find('>', open);
    if (start == std::string::npos)
        return {};
    auto end = l.find("</title", start);
    if (end == std::string::npos)
        return {};
    return tidyLines(decodeEntities(html.substr(start + 1, end - start - 1)));
}

std::string HttpWebEngine::extractText(const std::string& html)
{
    std::string l = lower(html);
    std::string out;
    std::size_t i = 0;
    // The head (title, styles) is not part of what a page shows.
    auto body = l.find("<body");
    if (body != std::string::npos)
        i = body;
    while (i < html.size()) {
        if (html[i] != '<') {
            out += html[i++];
            continue;
        }
        auto close = html.find('>', i);
        if (close == std::string::npos)
            break;
        // The tag name is its leading letters and digits, plus a '/' only in first place. So
        // "<br/>" gives "br", and "<p class=x>" gives "p". A '<' with no '>' ends the text there.
        std::string tag = l.substr(i + 1, close - i - 1);
        std::string name;
        for (std::size_t k = 0; k < tag.size(); ++k) {
            char c = tag[k];
            if (std::isalnum(static_cast<unsigned char>(c)) || (k == 0 && c == '/'))
                name += c;
            else
                break;
        }
        if (name == "script" || name == "style" || name == "title") {
            auto end = l.find("</" + name, close);
            // Jumps past the '>' of the matching closing tag. If there is no closing tag, the rest
            // of the document is dropped.
            i = end == std::string::npos ? html.size() : l.find('>', end);
            i = i == std::string::npos ? html.size() : i + 1;
            continue;
        }
        // Links side by side (a row of buttons) stay apart in the text.
        if (name == "/a" && close + 1 < html.size() && html[close + 1] == '<')
            out += ' ';
        // Each of these tags adds a newline. tidyLines removes the empty lines this leaves, so
        // several breaks in a row give one line break.
        static const char* breaks[] = {"br", "/p", "p", "/div", "div", "/h1", "/h2", "/h3", "/h4", "/h5", "/h6",
                                       "/li", "li", "/tr", "hr", "/title"};
        for (const char* b : breaks)
            if (name == b) {
                out += '\n';
                break;
            }
        i = close + 1;
    }
    return tidyLines(decodeEntities(out));
}

std::string WebNavigationRequest::originOf(const std::string& url)
{
    if (!isHttp(url))
        return {};
    auto start = url.find("://") + 3;
    auto end = url.find_first_of("/?#", start);
    return lower(url.substr(0, end == std::string::npos ? url.size() : end));
}

void HttpWebEngine::load(const std::string& url)
{
    navigate({url, WebNavigationType::Other, true, {}}, true, true);
}

void HttpWebEngine::reload()
{
    // Reloading does not add a history entry, so the current page is not listed twice.
    if (current_.empty())
        return;
    navigate({current_, WebNavigationType::Reload, true, {}}, false, true);
}

void HttpWebEngine::stopLoading()
{
    // Only the generation changes, so the reply of the pending fetch is ignored when it comes. No
    // client callback announces the stop.
    ++generation_;
    loading_ = false;
}

void HttpWebEngine::goBack()
{
    if (!canGoBack())
        return;
    // Removes the current page's entry, then loads the new last entry without adding it again.
    // This keeps the shown page as the last entry of the history.
    history_.pop_back();
    navigate({history_.back(), WebNavigationType::BackForward, true, {}}, false, true);
}

void HttpWebEngine::pageNavigates(const std::string& url, WebNavigationType type, bool mainFrame)
{
    navigate({url, type, mainFrame, WebNavigationRequest::originOf(current_)}, true, mainFrame);
}

void HttpWebEngine::frameNavigates(const std::string& url, WebNavigationType type, const std::string& origin)
{
    navigate({url, type, false, origin}, true, false);
}

std::optional<std::string> HttpWebEngine::ktAnswerLine(const std::string& script)
{
    // "javascript:kt.success(name,result);" or "javascript:kt.fail(name,);", the name a
    // double-quoted (JSON) or single-quoted string literal.
    static const std::string head = "javascript:kt.";
    if (script.rfind(head, 0) != 0)
        return std::nullopt;
    std::size_t at = head.size();
    const bool success = script.compare(at, 8, "success(") == 0;
    if (!success && script.compare(at, 5, "fail(") != 0)
        return std::nullopt;
    at += success ? 8 : 5;
    // The name must be a quoted string directly after the parenthesis. A backslash skips the
    // character after it, so an escaped quote does not end the name.
    if (at >= script.size() || (script[at] != '"' && script[at] != '\''))
        return std::nullopt;
    const char quote = script[at];
    std::size_t end = at + 1;
    while (end < script.size() && script[end] != quote)
        end += script[end] == '\\' ? 2 : 1;
    // The closing quote must be followed by a comma; otherwise the script is not treated as an
    // answer.
    if (end >= script.size() || script.compare(end + 1, 1, ",") != 0)
        return std::nullopt;
    std::string name = script.substr(at + 1, end - at - 1);
    // A double-quoted name is decoded as a JSON string, which undoes escapes like \". A
    // single-quoted name is kept raw.
    if (quote == '"')
        if (auto decoded = json::parse(script.substr(at, end - at + 1)); decoded && decoded->is_string())
            name = decoded->get<std::string>();
    // A failure shows the name with the fixed failure suffix and no result.
    if (!success)
        return name + ": 失败";
    std::string result = script.substr(end + 2);
    while (!result.empty() && (result.back() == ';' || result.back() == ')'))
        result.pop_back();
    // One line of the result: a pretty-printed object reads as its members side by side.
    std::string flat;
    bool blank = false;
    // Each whitespace run becomes one space, except after '{' or '[' and before '}' or ']'. For
    // example, "{\n  \"a\": 1,\n  \"b\": 2\n}" becomes {"a": 1, "b": 2}.
    for (char c : result) {
        if (c == '\n' || c == ' ' || c == '\t') {
            blank = !flat.empty();
            continue;
        }
        if (blank && flat.back() != '{' && flat.back() != '[' && c != '}' && c != ']')
            flat += ' ';
        blank = false;
        flat += c;
    }
    return name + ": " + flat;
}

std::vector<HttpWebEngine::Anchor> HttpWebEngine::anchorsOf(const std::string& html)
{
    std::vector<Anchor> found;
    std::string l = lower(html);
    // "<a" followed by a letter is some other tag. The stored tag runs from "<a" up to, but not
    // including, its '>'. The anchor's text is its inner HTML passed through extractText. The scan
    // stops at the first anchor with no '>' or no "</a".
    for (std::size_t at = l.find("<a"); at != std::string::npos; at = l.find("<a", at + 2)) {
        if (at + 2 < l.size() && std::isalpha(static_cast<unsigned char>(l[at + 2])))
            continue;  // another tag ("<abbr>", "<area>")
        auto close = l.find('>', at);
        auto end = close == std::string::npos ? close : l.find("</a", close);
        if (end == std::string::npos)
            break;
        found.push_back({html.substr(at, close - at), extractText(html.substr(close + 1, end - close - 1))});
    }
    return found;
}

std::string HttpWebEngine::hrefOf(const std::string& tag, const std::string& pageUrl, bool blankLinksRewritten)
{
    // These locals use the member names so the body can stay a static function; they are the given
    // arguments, not the engine's state.
    const std::string& current_ = pageUrl;
    const bool blankLinksRewritten_ = blankLinksRewritten;
    // The address made absolute as a browser would.
    std::string lowerTag = lower(tag);
    const bool blank = lowerTag.find("target=\"_blank\"") != std::string::npos ||
                       lowerTag.find("target='_blank'") != std::string::npos;
    const std::string prefix = blank && blankLinksRewritten_ ? "newtab:" : "";
    auto h = lowerTag.find("href=");
    if (h == std::string::npos)
        return {};
    h += 5;
    char quote = h < tag.size() ? tag[h] : ' ';
    std::string href;
    if (quote == '"' || quote == '\'') {
        auto q = tag.find(quote, h + 1);
        // The value runs to the matching quote. An unquoted value ends at whitespace; the tag
        // already stops before its '>'.
        href = decodeEntities(tag.substr(h + 1, q == std::string::npos ? std::string::npos : q - h - 1));
    } else {
        auto q = tag.find_first_of(" \t\n", h);
        href = decodeEntities(tag.substr(h, q == std::string::npos ? std::string::npos : q - h));
    }
    // A colon before the first '/' means the address has its own scheme, like "mailto:x", and it
    // is kept as it is.
    if (href.find(':') != std::string::npos && href.find(':') < href.find('/'))
        return prefix + href;
    std::string origin = WebNavigationRequest::originOf(current_);
    if (!href.empty() && href[0] == '/')
        return prefix + origin + href;
    auto slash = current_.rfind('/');
    return prefix + (slash == std::string::npos || slash < origin.size() ? origin + "/" : current_.substr(0, slash + 1)) + href;
}

std::string HttpWebEngine::linkHref(const std::string& text) const
{
    // Anchors are found by their visible text.
    for (const Anchor& anchor : anchorsOf(html_))
        if (anchor.text == text)
            return hrefOf(anchor.tag, current_, blankLinksRewritten_);
    return {};
}

std::vector<WebLink> HttpWebEngine::links() const
{
    return linksOf(html_, text_, current_);
}

std::vector<WebLink> HttpWebEngine::linksOf(const std::string& html, const std::string& text, const std::string& pageUrl)
{
    // Each link's text is found in the page's text after the previous one's.
    std::vector<WebLink> out;
    // Ranges are measured in UTF-16 units of the page text. Each search starts after the previous
    // match, so two links with the same text map to their first and second occurrences.
    const std::u16string units = utf16::fromUtf8(text);
    std::size_t from = 0;
    std::size_t number = 0;
    for (const Anchor& anchor : anchorsOf(html)) {
        if (anchor.text.empty() || hrefOf(anchor.tag, pageUrl, false).empty())
            continue;
        // The number counts every anchor that has text and an address, even one whose text is not
        // found. It therefore matches the index that tapLinkAt counts.
        const std::size_t n = number++;
        const std::u16string wanted = utf16::fromUtf8(anchor.text);
        const auto at = units.find(wanted, from);
        if (at == std::u16string::npos)
            continue;
        out.push_back({TextRange{at, wanted.size()}, anchor.text, n});
        from = at + wanted.size();
    }
    return out;
}

void HttpWebEngine::offerLink(const std::string& tag, bool mainFrame, const std::string& origin)
{
    // A link opening a new window asks for one, unless the page's script rewrote it into a
    // "newtab:" link of this window. Where this engine rewrites such links the decider sees
    // "newtab:" + the address either way, and no window opens; elsewhere the link is one of this
    // view, and its page loads here.
    std::string href = hrefOf(tag, current_, blankLinksRewritten_);
    // True only for a target "_blank" link that has not already been rewritten. The second hrefOf
    // forces the rewrite to detect the target.
    const bool newWindow = href.rfind("newtab:", 0) != 0 && hrefOf(tag, current_, true).rfind("newtab:", 0) == 0;
    const bool offeredAsTab = newWindow && rewritesNewWindowLinks();
    if (offeredAsTab)
        href = "newtab:" + href;
    // A main-frame link reports the current page's origin; a link in a frame reports the origin it
    // was given.
    navigate({href, WebNavigationType::LinkClicked, mainFrame, mainFrame ? WebNavigationRequest::originOf(current_) : origin},
             true, (mainFrame || newWindow) && !offeredAsTab);
}

// Counts only anchors with text and a resolvable address, the same filter and order as linksOf, so
// an index from links() taps the same anchor.
bool HttpWebEngine::tapLinkAt(std::size_t index)
{
    std::size_t n = 0;
    for (const Anchor& anchor : anchorsOf(html_)) {
        if (anchor.text.empty() || hrefOf(anchor.tag, current_, false).empty())
            continue;
        if (n++ != index)
            continue;
        offerLink(anchor.tag, true, {});
        return true;
    }
    return false;
}

bool HttpWebEngine::tapLink(const std::string& text)
{
    // When several anchors share the text, the first one wins.
    for (const Anchor& anchor : anchorsOf(html_))
        if (anchor.text == text && !hrefOf(anchor.tag, current_, false).empty()) {
            offerLink(anchor.tag, true, {});
            return true;
        }
    return false;
}

bool HttpWebEngine::tapLinkInFrame(const std::string& text, const std::string& origin)
{
    for (const Anchor& anchor : anchorsOf(html_))
        if (anchor.text == text && !hrefOf(anchor.tag, current_, false).empty()) {
            offerLink(anchor.tag, false, origin);
            return true;
        }
    return false;
}

void HttpWebEngine::evaluateScript(const std::string& script, WebScriptCompletion completion)
{
    // Every script is recorded, whether or not it is understood.
    scripts_.push_back(script);
    // The one page script this engine understands: the portal's rewrite of links that open a
    // new window into "newtab:" links of the same window.
    if (script.find("link.setAttribute('href','newtab:'+link.href)") != std::string::npos)
        blankLinksRewritten_ = true;
    // The answer is the title for "document.title", a stored answer for a known script, or else an
    // empty string. It is captured now, so later changes do not reach the completion.
    std::string answer;
    if (script == "document.title") {
        answer = title_;
    } else if (auto it = answers_.find(script); it != answers_.end()) {
        answer = it->second;
    }
    // The page's own `kt` would show what the client answered; this engine runs no page
    // script, so it shows the answer itself, below the page's text.
    if (auto line = ktAnswerLine(script)) {
        text_ += (text_.empty() ? "" : "\n") + *line;
        if (auto c = client())
            c->engineContentChanged();
    }
    // A browser answers on a later turn of the main queue; so does this engine.
    if (completion)
        dispatchAsync([completion = std::move(completion), answer] { completion(answer); });
}

void HttpWebEngine::navigate(const WebNavigationRequest& request, bool addToHistory, bool loadsHere)
{
    auto c = client();
    // Without a client nothing decides, so a navigation that loads here starts at once.
    if (!c) {
        if (loadsHere)
            fetch(request.url, addToHistory);
        return;
    }
    // The navigation waits for its decision, which may come later; only the first answer counts.
    std::weak_ptr<HttpWebEngine> weak = weak_from_this();
    auto answered = std::make_shared<bool>(false);
    // If the engine is released before the decision arrives, the answer does nothing.
    c->engineDecideNavigation(request, [weak, answered, request, addToHistory, loadsHere](bool allow) {
        if (*answered)
            return;
        *answered = true;
        auto self = weak.lock();
        // A sub-frame's page is not shown by this engine, and no window opens: the decision
        // was all that mattered.
        if (!self || !allow || !loadsHere)
            return;
        self->fetch(request.url, addToHistory);
    });
}

void HttpWebEngine::fetch(const std::string& url, bool addToHistory)
{
    // Any later fetch or stopLoading makes this generation stale, and every reply below checks it
    // before touching state.
    unsigned generation = ++generation_;
    std::weak_ptr<HttpWebEngine> weak = weak_from_this();
    loading_ = true;
    // The start is reported at once, while the end or failure is always reported on a later turn.
    if (auto c = client())
        c->engineDidStartLoad();
    // "about:blank" and an empty address clear the page and count as a finished load, history
    // included.
    if (url.empty() || lower(url) == "about:blank") {
        // An empty page, as a browser shows for no address.
        dispatchAsync([weak, generation, url, addToHistory] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation)
                return;
            self->loading_ = false;
            self->current_ = url;
            self->title_.clear();
            self->text_.clear();
            self->html_.clear();
            if (addToHistory)
                self->history_.push_back(url);
            if (auto c = self->client()) {
                c->engineContentChanged();
                c->engineDidFinishLoad();
            }
        });
        return;
    }
    // Any address that is not http(s) fails without any network request, and the page shown before
    // stays.
    if (!isHttp(url)) {
        dispatchAsync([weak, generation] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation)
                return;
            self->loading_ = false;
            if (auto c = self->client())
                c->engineDidFailLoad("unsupported URL");
        });
        return;
    }
    HttpClient::shared().getData(url, HttpOptions{}, nullptr, [weak, generation, url, addToHistory](const HttpResult& r) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        self->loading_ = false;
        auto c = self->client();
        if (!r.ok()) {
            // A failed request leaves the previous page's address, text and history unchanged.
            if (c)
                c->engineDidFailLoad(r.errorMessage.empty() ? "load failed" : r.errorMessage);
            return;
        }
        // The document is the one the server landed on: after a redirect its origin, and the
        // base its relative links resolve against, are those of the final address.
        self->current_ = r.url.empty() ? url : r.url;
        self->title_ = extractTitle(r.body);
        self->text_ = extractText(r.body);
        self->html_ = r.body;
        // The new page has not run the link-rewriting script, so its links start unrewritten.
        self->blankLinksRewritten_ = false;
        if (addToHistory)
            self->history_.push_back(self->current_);
        if (c) {
            c->engineContentChanged();
            c->engineDidFinishLoad();
        }
    });
}

}  // namespace pf
