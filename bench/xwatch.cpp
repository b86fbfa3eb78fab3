// Times a program as a user meets it on an X display: starts it, watches its top-level windows
// being mapped and drawn (X DAMAGE), types keys through XTEST and reports when the screen has
// changed, so that whole processes are measured from outside, the same way for the program and
// for the bare Qt programs it is compared with. Plain Xlib, so that the watcher itself loads
// little and reacts at once.
//
// Usage: bench_xwatch STEP... -- COMMAND [ARG...]
// Steps, run in order once COMMAND has started (times in microseconds, printed as "label value"):
//   shown LABEL      wait for the next top-level window to be mapped and drawn; print the time
//                    since the launch (or the last `key`)
//   key KEYS         type KEYS (X key names separated by blanks within one argument; "ctrl+n"
//                    holds Control), into the window that was shown last; the time origin of the
//                    next `settled` or `exited`
//   click X,Y        click the left button at X,Y on the screen
//   settled LABEL    wait until nothing but a text caret has been drawn for 400 ms; print the time
//                    from the last `key` to the last drawing
//   report LABEL     wait until a report is on screen: the small logo of the reports (its dark blue,
//                    #2050A0) appears on the screen, after having been absent since
//                    the last `key` (a new window first shows an empty pane); print the time from
//                    the last `key` to that drawing
//   exited LABEL     wait for the process to end; print the time since the last `key`
//   kept LABEL       whether the window shown first (the main window) is still the same native
//                    window, on screen, never unmapped or destroyed since it was shown: print
//                    "LABEL 1", else "LABEL 0"
//   pss LABEL        print the proportional set size of the process and its descendants (KiB)
//   wait MS          let MS milliseconds pass, drawing ignored
//   run COMMAND      run a shell command (a screenshot, say) and wait for it
// When the steps are done the process is ended (SIGTERM, then SIGKILL). Exit code 0 when every
// step completed, 2 on a time-out (10 s per step), 1 on a usage or display error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

long long nowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

// Windows come and go while they are watched; a request about one that is gone is no error here.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

const bool debug = std::getenv("XWATCH_DEBUG") != nullptr;

constexpr long long kStepTimeoutUs = 10'000'000;
constexpr long long kQuietUs = 400'000;

struct Watcher {
    Display *dpy = nullptr;
    int damageEvent = 0, damageError = 0;
    pid_t pid = -1;
    bool exited = false;
    std::vector<Window> pendingMaps; // mapped, not yet drawn
    std::vector<Window> shownWindows; // in the order they were shown
    bool firstLost = false; // the window shown first has been unmapped or destroyed
    long long lastDrawn = 0; // time of the last drawing other than a caret

    // Reads what the display has to say, waiting at most `timeoutUs`. Returns the windows that
    // were drawn for the first time since being mapped.
    std::vector<Window> pump(long long timeoutUs)
    {
        std::vector<Window> firstDrawn;
        if (!XPending(dpy)) {
            pollfd p { ConnectionNumber(dpy), POLLIN, 0 };
            poll(&p, 1, int(std::max(0LL, timeoutUs / 1000)));
        }
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (debug)
                std::fprintf(stderr, "%lld event %d window %lx\n", nowUs(), e.type,
                    e.type == damageEvent + XDamageNotify ? reinterpret_cast<XDamageNotifyEvent &>(e).drawable
                                                          : e.xany.window);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(dpy) && !e.xmap.override_redirect) {
                // Drawing is watched from the map on; the window's first drawing is what the
                // user sees.
                XDamageCreate(dpy, e.xmap.window, XDamageReportRawRectangles);
                pendingMaps.push_back(e.xmap.window);
            } else if ((e.type == UnmapNotify && e.xunmap.event == DefaultRootWindow(dpy))
                || (e.type == DestroyNotify && e.xdestroywindow.event == DefaultRootWindow(dpy))) {
                const Window gone = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
                if (!shownWindows.empty() && gone == shownWindows.front())
                    firstLost = true;
            } else if (e.type == damageEvent + XDamageNotify) {
                const auto &d = reinterpret_cast<const XDamageNotifyEvent &>(e);
                // A caret is a line a pixel or two wide; its blinking is not the program working.
                if (d.area.width > 3)
                    lastDrawn = nowUs();
                for (auto it = pendingMaps.begin(); it != pendingMaps.end(); ++it)
                    if (*it == d.drawable) {
                        firstDrawn.push_back(d.drawable);
                        pendingMaps.erase(it);
                        break;
                    }
            }
        }
        int status;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        return firstDrawn;
    }

    bool shown(long long origin, const char *label)
    {
        const long long deadline = nowUs() + kStepTimeoutUs;
        while (nowUs() < deadline && !exited) {
            std::vector<Window> drawn = pump(std::min(5000LL, deadline - nowUs()));
            if (!drawn.empty()) {
                shownWindows.push_back(drawn.front());
                std::printf("%s %lld\n", label, nowUs() - origin);
                return true;
            }
        }
        std::fprintf(stderr, "xwatch: no window shown for %s\n", label);
        return false;
    }

    bool settled(long long origin, const char *label)
    {
        const long long deadline = nowUs() + kStepTimeoutUs;
        lastDrawn = 0;
        while (nowUs() < deadline && !exited) {
            pump(5000);
            if (lastDrawn && nowUs() - lastDrawn >= kQuietUs) {
                std::printf("%s %lld\n", label, lastDrawn - origin);
                return true;
            }
        }
        std::fprintf(stderr, "xwatch: nothing drawn for %s%s\n", label, exited ? " (the program ended)" : "");
        return false;
    }

    // Whether the window (the root: the whole screen) shows at least `minimum` pixels of the reports' logo blue.
    bool showsLogo(Window w, int minimum = 40)
    {
        XWindowAttributes a;
        if (!w || !XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable)
            return false;
        XImage *image = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        int found = 0;
        for (int y = 0; y < image->height && found < minimum; ++y)
            for (int x = 0; x < image->width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
                if (std::abs(r - 0x20) <= 3 && std::abs(g - 0x50) <= 3 && std::abs(b - 0xA0) <= 3)
                    ++found;
            }
        XDestroyImage(image);
        return found >= minimum;
    }

    bool report(long long origin, const char *label)
    {
        const long long deadline = nowUs() + kStepTimeoutUs;
        bool absent = !showsLogo(DefaultRootWindow(dpy));
        while (nowUs() < deadline && !exited) {
            lastDrawn = 0;
            pump(5000);
            if (!lastDrawn)
                continue;
            const long long drawn = lastDrawn;
            const bool present = showsLogo(DefaultRootWindow(dpy));
            if (!present)
                absent = true;
            else if (absent) {
                std::printf("%s %lld\n", label, drawn - origin);
                return true;
            }
        }
        std::fprintf(stderr, "xwatch: no report shown for %s%s\n", label, exited ? " (the program ended)" : "");
        return false;
    }

    bool kept(const char *label)
    {
        pump(0);
        XWindowAttributes a;
        const bool same = !shownWindows.empty() && !firstLost
            && XGetWindowAttributes(dpy, shownWindows.front(), &a) && a.map_state == IsViewable;
        if (!same)
            std::fprintf(stderr, "xwatch: the window shown first was unmapped or destroyed (%s)\n", label);
        std::printf("%s %d\n", label, same ? 1 : 0);
        return true;
    }

    bool waitExit(long long origin, const char *label)
    {
        const long long deadline = nowUs() + kStepTimeoutUs;
        while (nowUs() < deadline && !exited)
            pump(2000);
        if (!exited) {
            std::fprintf(stderr, "xwatch: still running at %s\n", label);
            return false;
        }
        std::printf("%s %lld\n", label, nowUs() - origin);
        return true;
    }

    void pointIntoLastShown()
    {
        // No window manager here: give the focus to the window shown last that is still on
        // screen, as a desktop does, and put the pointer over it.
        for (auto it = shownWindows.rbegin(); it != shownWindows.rend(); ++it) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, *it, &a) && a.map_state == IsViewable) {
                XSetInputFocus(dpy, *it, RevertToPointerRoot, CurrentTime);
                XTestFakeMotionEvent(dpy, -1, a.x + a.width / 2, a.y + a.height / 2, 0);
                return;
            }
        }
    }

    void type(const std::string &keys, bool point)
    {
        if (point)
            pointIntoLastShown();
        std::istringstream in(keys);
        std::string key;
        while (in >> key) {
            std::vector<KeyCode> held;
            std::size_t plus;
            while ((plus = key.find('+')) != std::string::npos && plus + 1 < key.size()) {
                const std::string modifier = key.substr(0, plus);
                key = key.substr(plus + 1);
                held.push_back(XKeysymToKeycode(dpy,
                    modifier == "ctrl"      ? XK_Control_L
                        : modifier == "alt" ? XK_Alt_L
                                            : XK_Shift_L));
            }
            const KeySym sym = XStringToKeysym(key.c_str());
            const KeyCode code = XKeysymToKeycode(dpy, sym);
            if (sym == NoSymbol || !code) {
                std::fprintf(stderr, "xwatch: unknown key %s\n", key.c_str());
                continue;
            }
            for (KeyCode m : held)
                XTestFakeKeyEvent(dpy, m, True, 0);
            XTestFakeKeyEvent(dpy, code, True, 0);
            XTestFakeKeyEvent(dpy, code, False, 0);
            for (auto it = held.rbegin(); it != held.rend(); ++it)
                XTestFakeKeyEvent(dpy, *it, False, 0);
        }
        XFlush(dpy);
    }
};

long pssKiB(pid_t pid)
{
    long total = 0;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0)
            total += std::strtol(line.c_str() + 4, nullptr, 10);
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child;
    while (children >> child)
        total += pssKiB(child);
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    int split = 1;
    while (split < argc && std::strcmp(argv[split], "--") != 0)
        ++split;
    if (split + 1 >= argc) {
        std::fprintf(stderr, "usage: %s STEP... -- COMMAND [ARG...]\n", argv[0]);
        return 1;
    }
    Watcher w;
    w.dpy = XOpenDisplay(nullptr);
    int major, minor, xtestEvent, xtestError;
    if (!w.dpy || !XDamageQueryExtension(w.dpy, &w.damageEvent, &w.damageError)
        || !XTestQueryExtension(w.dpy, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "xwatch: needs an X display with DAMAGE and XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(w.dpy, DefaultRootWindow(w.dpy), SubstructureNotifyMask);
    XSync(w.dpy, False);

    const long long launched = nowUs();
    if (posix_spawn(&w.pid, argv[split + 1], nullptr, nullptr, argv + split + 1, environ) != 0) {
        std::perror("xwatch: posix_spawn");
        return 1;
    }
    long long origin = launched;
    int result = 0;
    bool clicked = false; // keys go where the pointer was put by the last click
    for (int i = 1; i < split && result == 0; ++i) {
        const std::string step = argv[i];
        const char *arg = i + 1 < split ? argv[i + 1] : "";
        ++i;
        if (step == "shown") {
            result = w.shown(origin, arg) ? 0 : 2;
            clicked = false;
        } else if (step == "key") {
            w.type(arg, !clicked);
            origin = nowUs();
        } else if (step == "click") {
            int x = 0, y = 0;
            std::sscanf(arg, "%d,%d", &x, &y);
            XTestFakeMotionEvent(w.dpy, -1, x, y, 0);
            XTestFakeButtonEvent(w.dpy, 1, True, 0);
            XTestFakeButtonEvent(w.dpy, 1, False, 0);
            XFlush(w.dpy);
            clicked = true;
        } else if (step == "settled") {
            result = w.settled(origin, arg) ? 0 : 2;
        } else if (step == "report") {
            result = w.report(origin, arg) ? 0 : 2;
        } else if (step == "kept") {
            w.kept(arg);
        } else if (step == "exited") {
            result = w.waitExit(origin, arg) ? 0 : 2;
        } else if (step == "pss") {
            std::printf("%s %ld\n", arg, pssKiB(w.pid));
        } else if (step == "wait") {
            const long long end = nowUs() + std::atoll(arg) * 1000;
            while (nowUs() < end)
                w.pump(end - nowUs());
        } else if (step == "run") {
            if (std::system(arg) != 0)
                std::fprintf(stderr, "xwatch: %s failed\n", arg);
        } else {
            std::fprintf(stderr, "xwatch: unknown step %s\n", step.c_str());
            result = 1;
        }
        std::fflush(stdout);
    }
    if (!w.exited) {
        kill(w.pid, SIGTERM);
        for (int n = 0; n < 200 && waitpid(w.pid, nullptr, WNOHANG) == 0; ++n)
            usleep(10000);
        if (waitpid(w.pid, nullptr, WNOHANG) == 0) {
            kill(w.pid, SIGKILL);
            waitpid(w.pid, nullptr, 0);
        }
    }
    XCloseDisplay(w.dpy);
    return result;
}
