/*
 * Installs one handler for five fatal signals. Using only raw system calls, it writes a text
 * report to "crash.dmp" and then execve's the reporter executable with the report switch and the
 * signal number. install must run before any crash: it copies the reporter path into a static
 * buffer, loads the unwinder and sets up an alternate stack, so the handler never allocates. In
 * the new image, isReportMode detects the switch and runReport clears the inherited signal mask,
 * shows a single error box in a fresh QApplication and exits with 128 plus the signal.
 */
#include "app/CrashHandler.h"
#include "app/PlainMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

const char* const CrashHandler::reportArg = "--crash-report";

namespace {
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kPathMax = 4096;

// Filled once by install; when it stays empty, the handler skips execve and dies by the signal
// instead.
char g_reporter[kPathMax];
// The decimal signal number, passed as argv[2] of the report process; it is static so no stack
// memory is needed while exec'ing.
char g_signalArg[16];
// Set on the first handler entry; any later entry parks in pause() instead of writing a second
// report over the first.
volatile sig_atomic_t g_busy = 0;
char g_altStack[64 * 1024];

// Writers that touch no heap and no locks.
void putText(int fd, const char* s)
{
    // write may accept fewer bytes than asked, so the loop advances by n; an EINTR is retried,
    // while an error or a zero-length write ends the text silently.
    size_t len = std::strlen(s);
    while (len > 0) {
        const ssize_t n = ::write(fd, s, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        s += n;
        len -= size_t(n);
    }
}

void formatUnsigned(char* out, unsigned long long v, unsigned base)
{
    char tmp[32];
    int i = 0;
    // The do-while makes 0 produce "0". Digits are collected in reverse and then copied back, so
    // 255 in base 16 yields "ff". The i < 31 bound keeps the 32-byte buffer terminated.
    do {
        const unsigned d = unsigned(v % base);
        tmp[i++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        v /= base;
    } while (v && i < 31);
    int j = 0;
    while (i > 0)
        out[j++] = tmp[--i];
    out[j] = '\0';
}

void putNumber(int fd, long long v)
{
    char buf[32];
    // The sign is written separately from the digits: -12 writes "-" and then "12".
    if (v < 0) {
        putText(fd, "-");
        formatUnsigned(buf, (unsigned long long)(-v), 10);
    } else {
        formatUnsigned(buf, (unsigned long long)v, 10);
    }
    putText(fd, buf);
}

void putHex(int fd, unsigned long long v)
{
    char buf[32];
    formatUnsigned(buf, v, 16);
    putText(fd, "0x");
    putText(fd, buf);
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "?";
    }
}

void onFatalSignal(int sig, siginfo_t* info, void*)
{
    if (g_busy) {
        // Another thread is already reporting; the exec below ends this one too.
        for (;;)
            ::pause();
    }
    g_busy = 1;

    // The path is relative, so the report lands in whatever the working directory is at crash
    // time; O_TRUNC means each crash replaces the previous report.
    const int fd = ::open("crash.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        putText(fd, "Tessaly crash report\nsignal: ");
        putNumber(fd, sig);
        putText(fd, " (");
        putText(fd, signalName(sig));
        putText(fd, ")\ncode: ");
        // info may be null, and then 0 is written for both the code and the address.
        putNumber(fd, info ? info->si_code : 0);
        putText(fd, "\naddress: ");
        putHex(fd, info ? (unsigned long long)(uintptr_t)info->si_addr : 0);
        putText(fd, "\npid: ");
        putNumber(fd, ::getpid());
        putText(fd, "\nthread: ");
        putNumber(fd, (long long)::syscall(SYS_gettid));
        putText(fd, "\nexecutable: ");
        putText(fd, g_reporter);
        putText(fd, "\nbacktrace:\n");
        void* frames[128];
        // Capped at 128 frames; backtrace_symbols_fd prints straight to the descriptor rather than
        // building strings in memory.
        const int n = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, n, fd);
        ::close(fd);
    }

    // The report process inherits the blocked signal; it unblocks it first.
    formatUnsigned(g_signalArg, (unsigned long long)sig, 10);
    // argv[1] is the switch that isReportMode looks for, and argv[2] is the signal that runReport
    // turns into the exit code.
    char* const args[] = {g_reporter, const_cast<char*>(CrashHandler::reportArg), g_signalArg, nullptr};
    // A successful execve never returns; everything below runs only when no reporter path is set
    // or the exec failed.
    if (g_reporter[0])
        ::execve(g_reporter, args, environ);

    // No report process: die by the signal as if unhandled.
    ::signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so it is unblocked before raise, letting the
    // default action kill the process now. _exit(128 + sig), e.g. 139 for SIGSEGV, is the last
    // resort.
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}
} // namespace

void CrashHandler::install(const QByteArray& reporterExe)
{
    QByteArray exe = reporterExe;
    if (exe.isEmpty()) {
        char buf[kPathMax];
        // readlink adds no terminator, so the byte count n bounds the copy; one byte of the buffer
        // stays free.
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
        if (n > 0)
            exe = QByteArray(buf, int(n));
    }
    // Paths longer than 4095 bytes are cut so that the terminator always fits.
    const size_t len = std::min(size_t(exe.size()), kPathMax - 1);
    std::memcpy(g_reporter, exe.constData(), len);
    g_reporter[len] = '\0';

    // The first backtrace() loads the unwinder; do it now, not inside the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    // Room to run on after a stack overflow.
    stack_t ss {};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof(g_altStack);
    ::sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    // SA_ONSTACK runs the handler on g_altStack, and SA_RESETHAND restores the default action
    // after the first delivery, so a fault inside the handler kills the process instead of
    // recursing.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        ::sigaction(sig, &sa, nullptr);
}

bool CrashHandler::isReportMode(int argc, char** argv)
{
    // Only an exact match in argv[1] counts; a null argv or a missing argument is never report
    // mode.
    return argc > 1 && argv && argv[1] && std::strcmp(argv[1], reportArg) == 0;
}

int CrashHandler::runReport(int argc, char** argv)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // An unparsable or missing argv[2] gives 0 and thus exit code 1; "11" gives 139.
    const int sig = argc > 2 ? QByteArray(argv[2]).toInt() : 0;
    int appArgc = 1;
    // QApplication sees only the program name, never the report switch.
    char* appArgv[] = {argv[0], nullptr};
    QApplication app(appArgc, appArgv);
    PlainMessageBox::show(PlainMessageBox::Error, QStringLiteral("错误"),
                          QStringLiteral("非常抱歉，程序无法继续运行，请联系客服人员！"));
    return sig > 0 ? 128 + sig : 1;
}
