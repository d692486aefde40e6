#pragma once
#include <QString>
#include <functional>

// The plain (widget) message boxes of start-up and of the crash report. On a platform
// without a screen (offscreen, minimal) nothing can be answered, so the text goes to
// the warning output and the box answers its safe button (OK for a notice, Cancel for
// a question). Tests can take the boxes over with setInterceptor().
class PlainMessageBox
{
public:
    enum Icon { Information, Warning, Error };
    enum Answer { Ok, Cancel };

    // A notice with OK only.
    static void show(Icon icon, const QString& caption, const QString& text);
    // OK and Cancel with the exclamation icon.
    static Answer ask(const QString& caption, const QString& text);

    struct Request {
        Icon icon;
        QString caption;
        QString text;
        bool question;
    };
    using Interceptor = std::function<Answer(const Request&)>;
    static void setInterceptor(Interceptor interceptor);

    static bool screenless();

private:
    static Answer run(const Request& request);
};
