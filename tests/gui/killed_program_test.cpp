// The desktop programs themselves, as built, on an X display of their own (xvfb-run), typed into
// through XTEST as a user types: a new document's flow entered, the program killed with SIGKILL,
// the next start's recovery question answered by its default button (Return), the recovered
// document saved through the Save dialog, and the program ended normally, which leaves no copy.
// Nothing here is linked with the program: only its windows (found by their titles) and its
// files are looked at.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ped::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every wait is bounded by this; a loaded machine starts the web engine slowly.
constexpr auto kPatience = std::chrono::seconds(60);

// Polls `done` until it holds or the patience runs out.
bool waitUntil(const std::function<bool()> &done, std::chrono::seconds patience = kPatience)
{
    const auto deadline = Clock::now() + patience;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The lines of a project file, which ends each line with CR LF; `bareLineEnds` counts LF without CR.
std::vector<std::string> crlfLines(const std::string &bytes, int *bareLineEnds = nullptr)
{
    std::vector<std::string> lines;
    int bare = 0;
    std::size_t start = 0;
    for (std::size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', start)) {
        if (lf == 0 || bytes[lf - 1] != '\r') {
            ++bare;
            lines.push_back(bytes.substr(start, lf - start));
        } else {
            lines.push_back(bytes.substr(start, lf - 1 - start));
        }
        start = lf + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    if (bareLineEnds)
        *bareLineEnds = bare;
    return lines;
}

// An operational project keeps its flow on the 15th line (after the type, the title, nine lines of
// basic data, the obstacle switch, the facility class and the level line).
constexpr std::size_t kOperationalFlowLine = 14;

std::string flowOf(const fs::path &project)
{
    const std::vector<std::string> lines = crlfLines(readFile(project));
    return lines.size() > kOperationalFlowLine ? lines[kOperationalFlowLine] : std::string();
}

std::vector<fs::path> filesIn(const fs::path &folder, const std::string &suffix = {})
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && (suffix.empty() || e.path().extension() == suffix))
            found.push_back(e.path());
    return found;
}

std::string names(const std::vector<fs::path> &files)
{
    std::string s;
    for (const fs::path &f : files)
        s += f.filename().string() + ' ';
    return s;
}

// One run of a program, in its own working folder; killed and reaped when the test leaves early.
class ProgramRun {
public:
    ProgramRun(const std::string &program, const fs::path &folder)
    {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;
    ~ProgramRun()
    {
        if (running())
            kill(SIGKILL);
    }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !ended_; }
    // Sends `signal` and waits for the end; the status as waitpid gives it.
    int kill(int signal)
    {
        ::kill(pid_, signal);
        waitpid(pid_, &status_, 0);
        ended_ = true;
        return status_;
    }
    // Whether the process ended within the patience (its status in `status()`).
    bool waitForEnd()
    {
        ended_ = waitUntil([this] { return waitpid(pid_, &status_, WNOHANG) == pid_; });
        return ended_;
    }
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// Windows come and go while they are looked at; a request about one that is gone is no error here.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The X display as a user's keyboard and eyes: top-level windows by title, keys through XTEST.
// There is no window manager, so the keyboard focus is given to a window here, as a desktop would.
class Desktop {
public:
    Desktop()
    {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_)
            return;
        XSetErrorHandler(ignoreXErrors);
        int event, error, major, minor;
        xtest_ = XTestQueryExtension(dpy_, &event, &error, &major, &minor);
        netWmName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        netWmPid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    }
    ~Desktop()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool usable() const { return dpy_ && xtest_; }

    // A viewable top-level window of `pid` whose title `matches`, 0 when none.
    Window find(pid_t pid, const std::function<bool(const std::string &)> &matches)
    {
        for (Window w : topLevels())
            if (pidOf(w) == pid && matches(title(w)))
                return w;
        return 0;
    }
    // The same, waited for (0 when the patience ran out).
    Window waitFor(pid_t pid, const std::function<bool(const std::string &)> &matches)
    {
        Window found = 0;
        waitUntil([&] { return (found = find(pid, matches)) != 0; });
        return found;
    }
    Window waitForTitle(pid_t pid, const std::string &caption)
    {
        return waitFor(pid, [&](const std::string &t) { return t == caption; });
    }
    // The titles of the viewable windows of `pid`, for messages.
    std::string titles(pid_t pid)
    {
        std::string s;
        for (Window w : topLevels())
            if (pidOf(w) == pid)
                s += '"' + title(w) + "\" ";
        return s;
    }

    // Gives `w` the keyboard focus and puts the pointer into its top left corner (a frame or a
    // menu bar, no control a key could reach by the pointer).
    void focus(Window w)
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy_, w, &a))
            return;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        XRaiseWindow(dpy_, w);
        XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
        XTestFakeMotionEvent(dpy_, -1, x + 2, y + 2, 0);
        XSync(dpy_, False);
    }

    // One key, with Control held when `control`.
    void key(KeySym sym, bool control = false)
    {
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
        const KeyCode controlCode = XKeysymToKeycode(dpy_, XK_Control_L);
        const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
        if (control)
            XTestFakeKeyEvent(dpy_, controlCode, True, 0);
        if (shift)
            XTestFakeKeyEvent(dpy_, shiftCode, True, 0);
        XTestFakeKeyEvent(dpy_, code, True, 0);
        XTestFakeKeyEvent(dpy_, code, False, 0);
        if (shift)
            XTestFakeKeyEvent(dpy_, shiftCode, False, 0);
        if (control)
            XTestFakeKeyEvent(dpy_, controlCode, False, 0);
        XSync(dpy_, False);
    }
    // Printable ASCII text (the key symbols of these characters are their codes).
    void type(const std::string &text)
    {
        for (char c : text)
            key(static_cast<KeySym>(static_cast<unsigned char>(c)));
    }
    void backTabs(int times)
    {
        const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
        for (int i = 0; i < times; ++i) {
            XTestFakeKeyEvent(dpy_, shiftCode, True, 0);
            key(XK_Tab);
            XTestFakeKeyEvent(dpy_, shiftCode, False, 0);
        }
        XSync(dpy_, False);
    }

private:
    std::vector<Window> topLevels()
    {
        std::vector<Window> viewable;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return viewable;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
                viewable.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return viewable;
    }
    // A window property as its raw items (`format` bits each), empty when the window has none.
    std::vector<unsigned char> property(Window w, Atom name, Atom type, long length, int *format)
    {
        std::vector<unsigned char> bytes;
        Atom actual;
        unsigned long items, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(dpy_, w, name, 0, length, False, type, &actual, format, &items, &after, &data)
                == Success
            && data) {
            // Xlib hands 32-bit items as longs.
            const std::size_t itemBytes = *format == 32 ? sizeof(long) : std::size_t(*format / 8);
            bytes.assign(data, data + items * itemBytes);
            XFree(data);
        }
        return bytes;
    }
    std::string title(Window w)
    {
        int format = 0;
        const std::vector<unsigned char> bytes = property(w, netWmName_, utf8_, 1024, &format);
        return std::string(bytes.begin(), bytes.end());
    }
    pid_t pidOf(Window w)
    {
        int format = 0;
        const std::vector<unsigned char> bytes = property(w, netWmPid_, XA_CARDINAL, 1, &format);
        if (format != 32 || bytes.size() != sizeof(long))
            return -1;
        long pid = 0;
        std::memcpy(&pid, bytes.data(), sizeof pid);
        return pid_t(pid);
    }

    Display *dpy_ = nullptr;
    bool xtest_ = false;
    Atom netWmName_ = 0, netWmPid_ = 0, utf8_ = 0;
};

struct Build {
    const char *language;
    const char *program;
    // The programs' own captions.
    const char *mainCaption, *startCaption, *choiceCaption, *recoverCaption, *saveCaption;
};

const Build kBuilds[] = {
    { "Chinese", PED_PROGRAM_ZH, "Vantor—行人設施分析", "行人設施分析", "分析型態選擇", "恢復文件", "另存新檔" },
    { "English", PED_PROGRAM_EN, "Orq-Pedestrian Facilities Analysis", "Pedestrian Facility Analysis",
        "Select Type of Analysis", "Recover Documents", "Save As" },
};

// A new window's first focus is the quick-select box of the side panel; going back from it,
// Shift+Tab reaches the counts button, then the flow field, and selects the field's text.
constexpr int kBackTabsToFlow = 2;

class KilledProgram : public ::testing::TestWithParam<Build> {};

TEST_P(KilledProgram, TheTypedFlowComesBackAfterSigkillAndIsSaved)
{
    const Build &b = GetParam();
    Desktop screen;
    ASSERT_TRUE(screen.usable()) << "needs an X display with XTEST (DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "") << ")";
    const char *state = getenv("XDG_STATE_HOME");
    ASSERT_TRUE(state && fs::path(state).is_absolute()) << "the test runs with an XDG_STATE_HOME of its own";
    const fs::path recovery = fs::path(state) / "pedestrian" / "recovery";
    const fs::path folder = fs::current_path() / b.language;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::remove_all(recovery); // what an earlier, failed run may have left
    const fs::path saved = folder / "after_kill-1.PFF";
    const std::string flow = "123";

    // First run: New project, operational analysis, the flow typed and entered, then SIGKILL.
    std::string killedInstance;
    {
        ProgramRun first(b.program, folder);
        const Window start = screen.waitForTitle(first.pid(), b.startCaption);
        ASSERT_NE(start, 0u) << "no start dialog; windows: " << screen.titles(first.pid());
        screen.focus(start);
        screen.key(XK_Return);
        const Window choice = screen.waitForTitle(first.pid(), b.choiceCaption);
        ASSERT_NE(choice, 0u) << "no analysis type choice; windows: " << screen.titles(first.pid());
        screen.focus(choice);
        screen.key(XK_Return);
        // The analysis window opens inside the main window, whose title then names the document.
        const Window main = screen.waitFor(first.pid(), [&](const std::string &t) {
            return t.rfind(b.mainCaption, 0) == 0 && t.find("Vareruziduz1") != std::string::npos;
        });
        ASSERT_NE(main, 0u) << "no analysis window; windows: " << screen.titles(first.pid());
        screen.focus(main);
        screen.backTabs(kBackTabsToFlow);
        screen.type(flow);
        screen.key(XK_Return);
        // The copy is written a moment after the entry.
        std::vector<fs::path> copies;
        ASSERT_TRUE(waitUntil([&] {
            copies = filesIn(recovery, ".PFF");
            return copies.size() == 1 && flowOf(copies.front()) == flow;
        })) << "no recovery copy with flow " << flow << " in " << recovery << ": " << names(filesIn(recovery))
            << (copies.empty() ? "" : "flow line \"" + flowOf(copies.front()) + "\"");
        killedInstance = copies.front().stem().string();
        killedInstance = killedInstance.substr(0, killedInstance.find('-'));
        const int status = first.kill(SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // The killed program's copy stays whole: the project with its companion.
    ASSERT_EQ(filesIn(recovery, ".PFF").size(), 1u) << names(filesIn(recovery));
    ASSERT_EQ(filesIn(recovery, ".info").size(), 1u) << names(filesIn(recovery));

    // Second run: the question, answered by Return (its default button, Recover).
    ProgramRun second(b.program, folder);
    const Window question = screen.waitForTitle(second.pid(), b.recoverCaption);
    ASSERT_NE(question, 0u) << "no recovery question; windows: " << screen.titles(second.pid());
    screen.focus(question);
    screen.key(XK_Return);
    // Recovered: the new instance keeps a copy of its own, the dead one's copy goes.
    const auto ownCopyOnly = [&] {
        const std::vector<fs::path> copies = filesIn(recovery, ".PFF");
        return copies.size() == 1 && copies.front().filename().string().rfind(killedInstance, 0) != 0
            && flowOf(copies.front()) == flow;
    };
    ASSERT_TRUE(waitUntil(ownCopyOnly)) << "not recovered: " << names(filesIn(recovery))
                                        << "windows: " << screen.titles(second.pid());
    const Window main = screen.waitFor(second.pid(), [&](const std::string &t) {
        return t.rfind(b.mainCaption, 0) == 0 && t.find("Vareruziduz1") != std::string::npos;
    });
    ASSERT_NE(main, 0u) << "no recovered window; windows: " << screen.titles(second.pid());

    // Ctrl+S on the recovered new document asks where to save it.
    screen.focus(main);
    screen.key(XK_s, true);
    const Window save = screen.waitForTitle(second.pid(), b.saveCaption);
    ASSERT_NE(save, 0u) << "no Save dialog; windows: " << screen.titles(second.pid());
    screen.focus(save);
    screen.key(XK_a, true);
    screen.type(saved.string());
    screen.key(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return fs::is_regular_file(saved); }))
        << "not saved as " << saved << "; windows: " << screen.titles(second.pid());

    // The file holds the typed flow on its line, every line ended by CR LF, as an operational project.
    const std::string bytes = readFile(saved);
    int bare = 0;
    const std::vector<std::string> lines = crlfLines(bytes, &bare);
    EXPECT_EQ(bare, 0) << "lines not ended by CR LF";
    EXPECT_TRUE(bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
    ASSERT_GT(lines.size(), kOperationalFlowLine);
    EXPECT_EQ(lines[0], "0") << "not an operational project";
    EXPECT_EQ(lines[kOperationalFlowLine], flow);

    // Saved, the document has no copy any more; the normal end (Ctrl+Q) leaves the folder empty.
    EXPECT_TRUE(waitUntil([&] { return filesIn(recovery, ".PFF").empty(); }))
        << "copy kept after the save: " << names(filesIn(recovery));
    screen.focus(main);
    screen.key(XK_q, true);
    ASSERT_TRUE(second.waitForEnd()) << "still running after Ctrl+Q; windows: " << screen.titles(second.pid());
    EXPECT_TRUE(WIFEXITED(second.status()) && WEXITSTATUS(second.status()) == 0) << "status " << second.status();
    EXPECT_TRUE(filesIn(recovery).empty()) << "left after the normal end: " << names(filesIn(recovery));
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, KilledProgram, ::testing::ValuesIn(kBuilds),
    [](const ::testing::TestParamInfo<Build> &info) { return std::string(info.param.language); });

} // namespace
} // namespace ped::test
