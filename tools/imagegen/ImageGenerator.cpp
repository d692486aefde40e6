/*
 * Turns a folder of SVG drawings and ".images" list files into PNG, JPEG or animated GIF files,
 * then writes a Qt resource (.qrc) file that lists them. run walks the folder in sorted order. It
 * renders each .svg directly, and it passes each list to runList, which fills a shared template
 * with per-line values through expand. renderOne picks the format from the output extension, and
 * GIFs go through renderGif and the external convert tool. addOutput records which source claims
 * each output path, and m_errors gathers messages so that one bad image does not stop the rest.
 */
#include "ImageGenerator.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTemporaryDir>

ImageGenerator::ImageGenerator(QString convertTool) : m_convert(std::move(convertTool)) {}

// Drops the last four characters, taken to be ".svg", and keeps an image extension that was
// already there. For example "icons/logo.jpg.svg" gives "icons/logo.jpg", while "icons/logo.svg"
// gives "icons/logo.png". The check ignores case, but the returned name keeps its original case.
QString ImageGenerator::outputName(const QString &sourceName)
{
    QString base = sourceName;
    base.chop(4); // ".svg"
    const QString lower = base.toLower();
    if (lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".jpg"))
        || lower.endsWith(QLatin1String(".gif")))
        return base;
    return base + QLatin1String(".png");
}

// Replaces each {{ key }} placeholder, with optional spaces, by the value of key. Values are
// HTML-escaped so they cannot break the SVG markup: name="A&B" turns "<text>{{name}}</text>" into
// "<text>A&amp;B</text>". Unknown placeholders are dropped from the output, and each unknown name
// is added to missing once, when missing is given.
QByteArray ImageGenerator::expand(const QByteArray &text, const QHash<QString, QString> &vars,
                                  QStringList *missing)
{
    static const QRegularExpression re(QStringLiteral("\\{\\{\\s*([A-Za-z0-9_.-]+)\\s*\\}\\}"));
    const QString in = QString::fromUtf8(text);
    QString out;
    int last = 0;
    auto it = re.globalMatch(in);
    while (it.hasNext()) {
        const auto m = it.next();
        out += in.midRef(last, m.capturedStart() - last);
        const QString key = m.captured(1);
        if (vars.contains(key)) {
            out += vars.value(key).toHtmlEscaped();
        } else if (missing && !missing->contains(key)) {
            missing->append(key);
        }
        last = m.capturedEnd();
    }
    out += in.midRef(last);
    return out.toUtf8();
}

// JPEG has no alpha channel, so opaque images start white and all others start transparent. The
// canvas takes the SVG's default size, and an empty size is reported rather than drawn.
static QImage rasterise(const QByteArray &svg, bool opaque, QString *error)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        *error = QStringLiteral("not a valid SVG");
        return {};
    }
    const QSize size = renderer.defaultSize();
    if (size.isEmpty()) {
        *error = QStringLiteral("the root element needs width and height");
        return {};
    }
    QImage img(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(opaque ? Qt::white : Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&p);
    // Ends painting before the image is returned, while the painter still holds it.
    p.end();
    return img;
}

// Returns true without writing when the file already holds exactly these bytes, so its
// modification time stays unchanged. QSaveFile writes to a temporary file and only replaces the
// target on commit, so a failed write leaves the old file intact.
static bool writeIfChanged(const QString &path, const QByteArray &data)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == data)
        return true;
    old.close();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

// Chooses the format from the extension, ignoring case: ".gif" goes to renderGif, ".jpg" becomes
// an opaque JPEG at quality 92, and anything else becomes PNG. The image is encoded into memory
// first so that writeIfChanged can compare the bytes.
bool ImageGenerator::renderOne(const QByteArray &svg, const QString &outPath, const QString &origin)
{
    if (outPath.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive))
        return renderGif(svg, outPath, origin);
    const bool jpeg = outPath.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
    QString error;
    const QImage img = rasterise(svg, jpeg, &error);
    if (img.isNull()) {
        m_errors << QStringLiteral("%1: %2").arg(origin, error);
        return false;
    }
    // Creates the parent folders of nested output paths such as "icons/small/a.png".
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        QImageWriter w(&buf, jpeg ? "jpg" : "png");
        if (jpeg)
            w.setQuality(92);
        if (!w.write(img)) {
            m_errors << QStringLiteral("%1: %2").arg(origin, w.errorString());
            return false;
        }
    }
    if (!writeIfChanged(outPath, bytes)) {
        m_errors << QStringLiteral("%1: cannot write %2").arg(origin, outPath);
        return false;
    }
    return true;
}

// Renders the SVG once per frame and has the convert tool join the frames into a looping GIF. Each
// frame gets the variables i, angle = 360*i/frames and t = i/frames. With 12 frames, frame 3 gets
// angle "90" and t "0.25". No missing list is passed, so other placeholders silently vanish.
bool ImageGenerator::renderGif(const QByteArray &svg, const QString &outPath, const QString &origin)
{
    static const QRegularExpression framesRe(QStringLiteral("data-frames=\"(\\d+)\""));
    static const QRegularExpression delayRe(QStringLiteral("data-delay=\"(\\d+)\""));
    const QString text = QString::fromUtf8(svg);
    const auto fm = framesRe.match(text);
    const auto dm = delayRe.match(text);
    // Without data-frames the count is 12, and any value is clamped to 1..120, so "0" gives 1 and
    // "500" gives 120. A missing data-delay gives 8, which is passed unchanged as -delay.
    const int frames = qBound(1, fm.hasMatch() ? fm.captured(1).toInt() : 12, 120);
    const int delay = dm.hasMatch() ? dm.captured(1).toInt() : 8;

    // The temporary folder and every frame in it are removed when tmp goes out of scope.
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        m_errors << QStringLiteral("%1: no temporary folder").arg(origin);
        return false;
    }
    // Options come first, then one frame path per frame in order, and the output path last.
    QStringList args{QStringLiteral("-delay"), QString::number(delay), QStringLiteral("-loop"),
                     QStringLiteral("0"), QStringLiteral("-dispose"), QStringLiteral("Background")};
    for (int i = 0; i < frames; ++i) {
        QHash<QString, QString> vars{{QStringLiteral("i"), QString::number(i)},
                                     {QStringLiteral("angle"), QString::number(360.0 * i / frames)},
                                     {QStringLiteral("t"), QString::number(double(i) / frames)}};
        QString error;
        const QImage img = rasterise(expand(svg, vars, nullptr), false, &error);
        if (img.isNull()) {
            m_errors << QStringLiteral("%1: frame %2: %3").arg(origin).arg(i).arg(error);
            return false;
        }
        // Frame 7 is stored as "f007.png".
        const QString framePath = tmp.filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
        if (!img.save(framePath, "png")) {
            m_errors << QStringLiteral("%1: cannot write a frame").arg(origin);
            return false;
        }
        args << framePath;
    }
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    const QString gifTmp = tmp.filePath(QStringLiteral("out.gif"));
    args << gifTmp;
    QProcess proc;
    proc.start(m_convert, args);
    // Waits up to 120000 ms. A timeout, a crash or a nonzero exit code is reported with the tool's
    // standard error output.
    if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        m_errors << QStringLiteral("%1: %2 failed: %3").arg(origin, m_convert,
                                                            QString::fromLocal8Bit(proc.readAllStandardError()));
        return false;
    }
    // The GIF is made inside the temporary folder and copied through writeIfChanged, so an
    // unchanged animation leaves the output file untouched.
    QFile gif(gifTmp);
    if (!gif.open(QIODevice::ReadOnly) || !writeIfChanged(outPath, gif.readAll())) {
        m_errors << QStringLiteral("%1: cannot write %2").arg(origin, outPath);
        return false;
    }
    return true;
}

// The first source to claim a relative path keeps it, and later claims fail with both origins
// named. m_outputs keeps the accepted paths for the .qrc file.
bool ImageGenerator::addOutput(const QString &rel, const QString &origin)
{
    if (m_origins.contains(rel)) {
        m_errors << QStringLiteral("%1: %2 is already drawn by %3").arg(origin, rel, m_origins.value(rel));
        return false;
    }
    m_origins.insert(rel, origin);
    m_outputs << rel;
    return true;
}

// Blank lines and "#" lines are skipped. "@template name" loads a template relative to the list's
// folder and replaces the previous one. Every other line reads "out | key=value | ...". A template
// that cannot be read, or an image line before any template, aborts the list. Faults on single
// image lines mark failure, and the remaining lines still run.
bool ImageGenerator::runList(const QString &listPath, const QString &relDir, const QString &outDir)
{
    QFile f(listPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_errors << QStringLiteral("%1: cannot read").arg(listPath);
        return false;
    }
    const QDir listDir = QFileInfo(listPath).absoluteDir();
    QByteArray tmpl;
    QString tmplName;
    bool ok = true;
    int lineNo = 0;
    while (!f.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const QString where = QStringLiteral("%1:%2").arg(listPath).arg(lineNo);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("@template"))) {
            // Nine characters is the length of "@template".
            tmplName = line.mid(9).trimmed();
            QFile t(listDir.filePath(tmplName));
            if (!t.open(QIODevice::ReadOnly)) {
                m_errors << QStringLiteral("%1: cannot read template %2").arg(where, tmplName);
                return false;
            }
            tmpl = t.readAll();
            continue;
        }
        // An empty template file also ends up here.
        if (tmpl.isEmpty()) {
            m_errors << QStringLiteral("%1: no @template before the first image").arg(where);
            return false;
        }
        const QStringList parts = line.split(QLatin1Char('|'));
        const QString out = parts.first().trimmed();
        QHash<QString, QString> vars;
        for (int i = 1; i < parts.size(); ++i) {
            const QString kv = parts.at(i).trimmed();
            const int eq = kv.indexOf(QLatin1Char('='));
            // Rejects entries without "=", and entries with "=" first, which would give an empty
            // key. A repeated key keeps its last value.
            if (eq <= 0) {
                m_errors << QStringLiteral("%1: expected key=value, got \"%2\"").arg(where, kv);
                ok = false;
                continue;
            }
            vars.insert(kv.left(eq).trimmed(), kv.mid(eq + 1).trimmed());
        }
        QStringList missing;
        const QByteArray svg = expand(tmpl, vars, &missing);
        if (!missing.isEmpty()) {
            m_errors << QStringLiteral("%1: %2 needs %3").arg(where, tmplName, missing.join(QLatin1String(", ")));
            ok = false;
            continue;
        }
        // cleanPath folds "..". With relDir "icons", "../x.png" becomes "x.png" and is accepted,
        // but "../../x.png" becomes "../x.png" and is rejected.
        const QString rel = QDir::cleanPath(relDir.isEmpty() ? out : relDir + QLatin1Char('/') + out);
        if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(out)) {
            m_errors << QStringLiteral("%1: %2 leaves the image folder").arg(where, out);
            ok = false;
            continue;
        }
        // Short-circuits, so an image whose path is already claimed is never rendered.
        if (!addOutput(rel, where) || !renderOne(svg, outDir + QLatin1Char('/') + rel, where))
            ok = false;
    }
    return ok;
}

// Renders every source image first and writes the .qrc file only when all of them succeeded.
// Sorting fixes the processing order, and so which source wins a duplicate output path.
bool ImageGenerator::run(const QString &srcDir, const QString &outDir, const QString &qrcPath)
{
    const QDir src(srcDir);
    if (!src.exists()) {
        m_errors << QStringLiteral("%1: no such folder").arg(srcDir);
        return false;
    }
    QStringList files;
    QDirIterator it(srcDir, {QStringLiteral("*.svg"), QStringLiteral("*.images")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << src.relativeFilePath(it.next());
    files.sort();
    bool ok = true;
    for (const QString &rel : files) {
        const QString abs = src.filePath(rel);
        if (rel.endsWith(QLatin1String(".images"))) {
            const QString dir = QFileInfo(rel).path();
            // runList is called before "&& ok", so lists still run after an earlier failure.
            ok = runList(abs, dir == QLatin1String(".") ? QString() : dir, outDir) && ok;
            continue;
        }
        QFile f(abs);
        if (!f.open(QIODevice::ReadOnly)) {
            m_errors << QStringLiteral("%1: cannot read").arg(abs);
            ok = false;
            continue;
        }
        const QString out = outputName(rel);
        if (!addOutput(out, abs) || !renderOne(f.readAll(), outDir + QLatin1Char('/') + out, abs))
            ok = false;
    }
    if (!ok)
        return false;

    // Each entry aliases the relative path to the file under outDir, and both are escaped for XML.
    // The sorted order keeps the bytes stable, which lets writeIfChanged skip rewriting an
    // unchanged resource file.
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/\">\n";
    QStringList sorted = m_outputs;
    sorted.sort();
    for (const QString &rel : sorted) {
        qrc += "    <file alias=\"" + rel.toHtmlEscaped().toUtf8() + "\">"
               + QDir(outDir).filePath(rel).toHtmlEscaped().toUtf8() + "</file>\n";
    }
    qrc += "  </qresource>\n</RCC>\n";
    if (!writeIfChanged(qrcPath, qrc)) {
        m_errors << QStringLiteral("cannot write %1").arg(qrcPath);
        return false;
    }
    return true;
}
