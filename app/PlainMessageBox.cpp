/*
 * Every box goes through run(): a set interceptor answers first, then a screenless platform logs
 * the text, and only otherwise is a modal QMessageBox shown.
 */
#include "app/PlainMessageBox.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>

namespace {
PlainMessageBox::Interceptor& interceptor()
{
    // A function-local static, built on first use, so setInterceptor works even before other
    // statics are ready.
    static PlainMessageBox::Interceptor fn;
    return fn;
}
}

void PlainMessageBox::setInterceptor(Interceptor fn)
{
    interceptor() = std::move(fn);
}

bool PlainMessageBox::screenless()
{
    // QMessageBox needs a widget QApplication, so a core-only or GUI-only application counts as
    // screenless.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

PlainMessageBox::Answer PlainMessageBox::run(const Request& r)
{
    if (interceptor())
        return interceptor()(r);
    if (screenless()) {
        qWarning().noquote() << r.caption << ":" << r.text;
        return r.question ? Cancel : Ok;
    }
    QMessageBox::Icon icon = r.icon == Error ? QMessageBox::Critical
                             : r.icon == Warning ? QMessageBox::Warning
                                                 : QMessageBox::Information;
    if (r.question) {
        // A question always uses the warning icon and ignores r.icon.
        QMessageBox box(QMessageBox::Warning, r.caption, r.text, QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? Ok : Cancel;
    }
    QMessageBox box(icon, r.caption, r.text, QMessageBox::Ok);
    box.exec();
    return Ok;
}

void PlainMessageBox::show(Icon icon, const QString& caption, const QString& text)
{
    run({icon, caption, text, false});
}

PlainMessageBox::Answer PlainMessageBox::ask(const QString& caption, const QString& text)
{
    return run({Warning, caption, text, true});
}
