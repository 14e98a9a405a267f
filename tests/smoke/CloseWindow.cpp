// close_window TITLE [SECONDS]: waits for a window whose title contains
// TITLE on the X display and asks it to close, as a window manager's close
// button does (WM_DELETE_WINDOW). Exits 0 when the request was sent, 1 when
// no such window appeared in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, which XFetchName reads.
// Returns an empty string when neither gives a name.
std::string title(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of the title.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Searches depth first and returns the first match, or 0 when there is none or the query fails.
// Each level uses up one of depth: called on the root with 2, it looks at children, grandchildren
// and great-grandchildren. That reaches client windows which a window manager has put inside its
// own frames.
Window find(Display* display, Window parent, const char* needle, int depth) {
    Window root, ignored, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &ignored, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (title(display, children[i]).find(needle) != std::string::npos) {
            found = children[i];
        } else if (depth > 0) {
            found = find(display, children[i], needle, depth - 1);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: close_window TITLE [SECONDS]\n");
        return 2;
    }
    // Text that is not a number gives 0, so the loop makes no attempt and the program ends with 1.
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "close_window: no X display\n");
        return 1;
    }
    // Ten tries a second, 100 ms apart: the default 20 seconds makes 200 tries. The tree is read
    // afresh each time, since the window may appear later.
    for (int tries = 0; tries < seconds * 10; ++tries) {
        const Window window = find(display, DefaultRootWindow(display), argv[1], 2);
        if (window != 0) {
            std::printf("found window 0x%lx: %s\n", window, title(display, window).c_str());
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            // Format 32 marks the data as longs, matching the l[] members filled below.
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the X server delivers the event to the client that created
            // the window.
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            XCloseDisplay(display);
            return 0;
        }
        usleep(100000);
    }
    std::fprintf(stderr, "close_window: no window titled '%s'\n", argv[1]);
    XCloseDisplay(display);
    return 1;
}
