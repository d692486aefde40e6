#pragma once
#include <QString>
#include <functional>

class QApplication;
class QSettings;

// The start-up of the client process: checks, application object, set-up, first window.
class AppStartup
{
public:
    // Developer switch: a demo window and one message box of each type.
    static const QString demoMsgBoxArg; // "--demo-msgbox"

    struct Options {
        // Take the renderer fallback as if OpenGL were missing (tests, or TSY_FORCE_GL_FALLBACK=1).
        bool forceRendererFallback = false;
        // Starts this executable again, detached, without arguments; true when started.
        std::function<bool()> restart;
    };
    static Options defaultOptions();

    // The entry point's work; returns the process exit code.
    static int run(int argc, char** argv);

    // Application set-up: true when the first window may be opened.
    static bool setUp(QApplication& app, QSettings& ini, const Options& options);

    // OpenGL is missing: offer the plain edition. Always false (set-up stops); on OK the
    // ini is switched to the software renderer and the client restarts.
    static bool rendererFallback(QSettings& ini, const std::function<bool()>& restart);

    // The application font: "Microsoft YaHei", on Linux drawn with a simplified-Chinese family.
    static void applyFont(QApplication& app);
};
