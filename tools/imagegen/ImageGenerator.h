#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Renders the image sources of one folder (SVG files, templates with lists, animated GIF sources)
// into an output folder and writes a qrc file that lists the results under their resource paths.
class ImageGenerator
{
public:
    // convertTool: ImageMagick's convert, used to join GIF frames.
    explicit ImageGenerator(QString convertTool = QStringLiteral("convert"));

    // Renders everything below srcDir into outDir; writes qrcPath. False and errors() on failure.
    bool run(const QString &srcDir, const QString &outDir, const QString &qrcPath);
    // Renders one SVG text to one image file (format from the suffix of outPath).
    bool renderOne(const QByteArray &svg, const QString &outPath, const QString &origin);

    // Replaces every {{key}} of text by its XML-escaped value; missing keys are added to *missing.
    static QByteArray expand(const QByteArray &text, const QHash<QString, QString> &vars,
                             QStringList *missing);
    // "a/b.svg" -> "a/b.png", "a/b.jpg.svg" -> "a/b.jpg", "a/b.gif.svg" -> "a/b.gif".
    static QString outputName(const QString &sourceName);

    const QStringList &errors() const { return m_errors; }
    const QStringList &outputs() const { return m_outputs; }

private:
    bool renderGif(const QByteArray &svg, const QString &outPath, const QString &origin);
    bool runList(const QString &listPath, const QString &relDir, const QString &outDir);
    bool addOutput(const QString &rel, const QString &origin);

    QString m_convert;
    QStringList m_errors;
    QStringList m_outputs;
    QHash<QString, QString> m_origins;
};
