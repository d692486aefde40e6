// Every literal address of an image or QML file in the QML of resources/ names a resource that
// exists, so a wrong path fails here instead of showing a blank at run time.
//
// Literal addresses are: "qrc:/..." texts; a text property holding a literal base ("qrc:/.../")
// followed by one literal ("base + \"Buttons/x.png\""); relative texts assigned to an image or
// Loader source property or given to Qt.resolvedUrl (resolved against the file's own folder). Addresses built from
// run-time values or placeholders ("{0}") are not literal and not checked, nor are relative
// names handed to functions (their meaning depends on the function).
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Folder named by the TSY_RESOURCES_DIR macro; qmlFiles scans it, and themeManifest looks for the
// VideoPlayer folder in it.
const QString kRoot = QStringLiteral(TSY_RESOURCES_DIR);
// Only literals ending in one of these extensions, in any letter case, count as addresses: "a.PNG"
// counts, "a.png?x" does not.
const QRegularExpression kAddressEnd(QStringLiteral("\\.(png|jpg|jpeg|gif|svg|qml)$"),
                                     QRegularExpression::CaseInsensitiveOption);

// One address found in a QML text.
struct Ref
{
    QString address; // as written, resolved
    QString resource; // ":/..." path
    // 1-based line in the comment-stripped text; stripping keeps line breaks, so it matches the
    // source file.
    int line;
};

// Comments become blanks; line breaks and strings stay.
QString stripComments(const QString &in)
{
    // The copy keeps every character's position, so offsets and line numbers found later point
    // into the original file.
    QString out = in;
    bool inString = false;
    QChar quote;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (inString) {
            // A backslash skips the escaped character, so \" does not end the string. A line break
            // ends an unclosed string, so a stray quote cannot hide the rest of the file from the
            // comment check.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote || c == QLatin1Char('\n'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inString = true;
            quote = c;
        } else if (c == QLatin1Char('/') && i + 1 < out.size() && out.at(i + 1) == QLatin1Char('/')) {
            while (i < out.size() && out.at(i) != QLatin1Char('\n'))
                out[i++] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < out.size() && out.at(i + 1) == QLatin1Char('*')) {
            while (i < out.size() && !(out.at(i) == QLatin1Char('*') && i + 1 < out.size()
                                       && out.at(i + 1) == QLatin1Char('/'))) {
                if (out.at(i) != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
                ++i;
            }
            if (i + 1 < out.size()) {
                out[i] = QLatin1Char(' ');
                out[i + 1] = QLatin1Char(' ');
                ++i;
            }
        }
    }
    return out;
}

// Returns a null QChar when only whitespace precedes pos. Callers only test the result against
// '+', to tell whether a match is part of a longer concatenation.
QChar prevNonSpace(const QString &s, int pos)
{
    for (int i = pos - 1; i >= 0; --i)
        if (!s.at(i).isSpace())
            return s.at(i);
    return {};
}

// Scans forward from pos inclusive; callers pass a match end, which is the first character after
// the match.
QChar nextNonSpace(const QString &s, int pos)
{
    for (int i = pos; i < s.size(); ++i)
        if (!s.at(i).isSpace())
            return s.at(i);
    return {};
}

int lineOf(const QString &s, int pos)
{
    return s.leftRef(pos).count(QLatin1Char('\n')) + 1;
}

// Text properties whose value is a concatenation of literals and other such properties.
QHash<QString, QString> literalBases(const QString &text, const QHash<QString, QString> &outer)
{
    // A declaration's value runs to the line end, a ';' or a '{', e.g. base + "Sub/" from property
    // string more: base + "Sub/".
    static const QRegularExpression def(
        QStringLiteral("property\\s+(?:string|url|var)\\s+(\\w+)\\s*:\\s*([^\\n;{]+)"));
    // A part is either a quoted literal with no inner quote (group 1) or a dotted name whose last
    // segment (group 3) is looked up, so wnd.more looks up "more".
    static const QRegularExpression term(QStringLiteral("^\\s*(?:\"([^\"]*)\"|((?:[A-Za-z_]\\w*\\.)*([A-Za-z_]\\w*)))\\s*$"));
    QHash<QString, QString> exprs;
    auto it = def.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        exprs.insert(m.captured(1), m.captured(2));
    }
    QHash<QString, QString> bases;
    // Repeats passes until one resolves nothing new, so a property may use another declared after
    // it: with base: "qrc:/R/" and more: base + "Sub/", more resolves to "qrc:/R/Sub/" once base
    // is known.
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto e = exprs.cbegin(); e != exprs.cend(); ++e) {
            if (bases.contains(e.key()))
                continue;
            QString value;
            bool ok = true;
            // The value is split on every '+', so a literal that itself contains '+' yields parts
            // that fail to match, and the property is left out.
            for (const QString &part : e.value().split(QLatin1Char('+'))) {
                const auto t = term.match(part);
                if (!t.hasMatch()) {
                    ok = false;
                    break;
                }
                if (t.capturedStart(1) >= 0) {
                    value += t.captured(1);
                } else if (bases.contains(t.captured(3)) && t.captured(3) != e.key()) {
                    value += bases.value(t.captured(3));
                } else if (outer.contains(t.captured(3))) {
                    value += outer.value(t.captured(3));
                } else {
                    ok = false;
                    break;
                }
            }
            // Only values starting with "qrc:/" become bases; an unresolved part or a relative
            // value leaves the property out.
            if (ok && value.startsWith(QLatin1String("qrc:/"))) {
                bases.insert(e.key(), value);
                changed = true;
            }
        }
    }
    return bases;
}

// Dropping the four characters "qrc:" keeps the leading slash, and cleanPath folds ".." and
// doubled slashes: "qrc:/Dir/../Other.qml" becomes ":/Other.qml".
QString toResource(const QString &qrcAddress)
{
    return QLatin1Char(':') + QDir::cleanPath(qrcAddress.mid(4));
}

// Collects addresses in three passes over comment-stripped text: a base plus one literal, a base
// plus a two-way choice of literals, and stand-alone literals. Bases come from globalBases,
// overridden by those this text defines. fileDir is the file's folder with a leading slash, or
// empty at the root.
QList<Ref> references(const QString &text, const QString &fileDir, const QHash<QString, QString> &globalBases)
{
    QList<Ref> refs;
    QHash<QString, QString> bases = globalBases;
    const QHash<QString, QString> own = literalBases(text, globalBases);
    for (auto b = own.cbegin(); b != own.cend(); ++b)
        bases.insert(b.key(), b.value());

    // base + "literal"
    static const QRegularExpression joined(
        QStringLiteral("((?:[A-Za-z_]\\w*\\.)*([A-Za-z_]\\w*))\\s*\\+\\s*\"([^\"\\n]*)\""));
    auto it = joined.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString lit = m.captured(3);
        // Skips names that are not bases, literals without an image or QML ending, and placeholder
        // literals such as "{0}_title.png".
        if (!bases.contains(m.captured(2)) || !kAddressEnd.match(lit).hasMatch() || lit.contains(QLatin1Char('{')))
            continue;
        // A '+' before the name or after the literal means the pair sits in a longer chain. In
        // base + grade + ".png" the pair grade + ".png" is skipped here, and grade is not a base
        // anyway.
        if (prevNonSpace(text, m.capturedStart(1)) == QLatin1Char('+')
            || nextNonSpace(text, m.capturedEnd()) == QLatin1Char('+'))
            continue;
        const QString address = bases.value(m.captured(2)) + lit;
        refs.append({address, toResource(address), lineOf(text, m.capturedStart())});
    }

    // base + (condition ? "a.png" : "b.png")
    static const QRegularExpression choice(QStringLiteral(
        "((?:[A-Za-z_]\\w*\\.)*([A-Za-z_]\\w*))\\s*\\+\\s*\\([^()\"\\n]*\\?\\s*\"([^\"\\n]*)\"\\s*:\\s*\"([^\"\\n]*)\"\\s*\\)"));
    // The condition may contain no parentheses, quotes or line breaks, and each branch of a
    // matching choice becomes its own address.
    it = choice.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!bases.contains(m.captured(2)) || prevNonSpace(text, m.capturedStart(1)) == QLatin1Char('+')
            || nextNonSpace(text, m.capturedEnd()) == QLatin1Char('+'))
            continue;
        // Each branch is filtered like a single literal, so a placeholder branch drops only
        // itself.
        for (int g = 3; g <= 4; ++g) {
            const QString lit = m.captured(g);
            if (!kAddressEnd.match(lit).hasMatch() || lit.contains(QLatin1Char('{')))
                continue;
            const QString address = bases.value(m.captured(2)) + lit;
            refs.append({address, toResource(address), lineOf(text, m.capturedStart())});
        }
    }

    // Stand-alone literals.
    static const QRegularExpression literal(QStringLiteral("\"([^\"\\n]*)\""));
    static const QRegularExpression imageProperty(
        QStringLiteral("(?:^|[\\s;{])(?:source|imageNormal|imageHover|imageChecked|icon\\.source)\\s*:[^\\n]*$"));
    // Every quoted text is examined here; those already handled by the passes above are dropped by
    // the '+' checks on their neighbours or their line.
    it = literal.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString lit = m.captured(1);
        if (!kAddressEnd.match(lit).hasMatch() || lit.contains(QLatin1Char('{')))
            continue;
        if (prevNonSpace(text, m.capturedStart()) == QLatin1Char('+')
            || nextNonSpace(text, m.capturedEnd()) == QLatin1Char('+'))
            continue;
        // A qrc:/ literal is an address wherever it appears.
        if (lit.startsWith(QLatin1String("qrc:/"))) {
            refs.append({lit, toResource(lit), lineOf(text, m.capturedStart())});
            continue;
        }
        if (lit.contains(QLatin1Char(':')) || lit.startsWith(QLatin1Char('/')))
            continue; // other schemes and absolute paths are not resources
        const int lineStart = text.lastIndexOf(QLatin1Char('\n'), m.capturedStart()) + 1;
        const QString before = text.mid(lineStart, m.capturedStart() - lineStart);
        // Function arguments are resolved by whatever the function does; only Qt.resolvedUrl and
        // url properties resolve against this file.
        const bool resolved = before.trimmed().endsWith(QLatin1String("Qt.resolvedUrl("));
        // A literal inside a longer expression ("base + (c ? \"a\" : \"b\")") is not an address alone.
        const int lineEnd = text.indexOf(QLatin1Char('\n'), m.capturedEnd());
        const QString line = text.mid(lineStart, (lineEnd < 0 ? text.size() : lineEnd) - lineStart);
        if (!resolved && line.contains(QLatin1Char('+')))
            continue;
        // A relative literal counts only after Qt.resolvedUrl( or after one of the image property
        // names and a colon on its line, so "pic.png" in a plain string property is ignored.
        if (!resolved && !imageProperty.match(before).hasMatch())
            continue;
        // Resolves against the file's folder: "pic.png" in /Dir gives "qrc:/Dir/pic.png", and at
        // the root fileDir is empty, giving "qrc:/pic.png".
        const QString address = QStringLiteral("qrc:") + fileDir + QLatin1Char('/') + lit;
        refs.append({address, toResource(address), lineOf(text, m.capturedStart())});
    }
    return refs;
}

// Returns paths relative to kRoot for every .qml file in its tree except those under imagesrc/,
// sorted so that data rows come in a stable order.
QStringList qmlFiles()
{
    QStringList files;
    QDirIterator it(kRoot, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(kRoot).relativeFilePath(it.next());
        if (!rel.startsWith(QLatin1String("imagesrc/")))
            files << rel;
    }
    files.sort();
    return files;
}

QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}
} // namespace

// Checks that QML addresses point at existing resources, that the scanned QML files are in the
// resource system, and that theme and font resources exist.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    // Unit rows for the scanner: each list is what references() reports for the text, in order,
    // with "/Dir" as the file's folder.
    void parser_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("qrc literal") << "Image { source: \"qrc:/A/b.png\" }" << QStringList{":/A/b.png"};
        // A base built from another base and used through an id: wnd.more resolves to qrc:/R/Sub/,
        // giving :/R/Sub/x.png.
        QTest::newRow("base and literal")
            << "property string base: \"qrc:/R/\"\nproperty string more: base + \"Sub/\"\n"
               "Image { source: wnd.more + \"x.png\" }"
            << QStringList{":/R/Sub/x.png"};
        QTest::newRow("run-time part not literal")
            << "property string base: \"qrc:/R/\"\nImage { source: base + grade + \".png\" }" << QStringList{};
        QTest::newRow("placeholder not literal") << "var s = \"qrc:/R/{0}_title.png\"" << QStringList{};
        QTest::newRow("relative image property") << "Image { source: \"pic.png\" }" << QStringList{":/Dir/pic.png"};
        QTest::newRow("relative text elsewhere ignored") << "property string n: \"pic.png\"" << QStringList{};
        // "../Other.qml" from /Dir becomes qrc:/Dir/../Other.qml, which cleanPath turns into
        // :/Other.qml.
        QTest::newRow("resolved qml") << "Qt.resolvedUrl(\"../Other.qml\")" << QStringList{":/Other.qml"};
        QTest::newRow("loader source") << "Loader { source: \"Page.qml\" }" << QStringList{":/Dir/Page.qml"};
        QTest::newRow("function argument ignored") << "push(\"Views/Other.qml\")" << QStringList{};
        QTest::newRow("comment ignored") << "// source: \"qrc:/gone.png\"\n/* \"qrc:/gone2.png\" */" << QStringList{};
        QTest::newRow("base and a choice")
            << "property string base: \"qrc:/R/\"\nImage { source: base + (on ? \"a.png\" : \"b.png\") }"
            << QStringList{":/R/a.png", ":/R/b.png"};
        QTest::newRow("choice after run-time part")
            << "property string base: \"qrc:/R/\"\nImage { source: base + x + (on ? \"a.png\" : \"b.png\") }"
            << QStringList{};
        QTest::newRow("url in text kept") << "Text { text: \"http://a/b.png\" }" << QStringList{};
    }

    void parser()
    {
        QFETCH(QString, qml);
        QFETCH(QStringList, expected);
        QStringList found;
        // Comments are stripped first, as in the real scan, so the comment row exercises
        // stripComments and references together.
        for (const Ref &r : references(stripComments(qml), QStringLiteral("/Dir"), {}))
            found << r.resource;
        QCOMPARE(found, expected);
    }

    // First gathers every file's bases into one table, so a base used through an id in another
    // file can resolve; then adds one row per address found in each file.
    void referencedFilesExist_data()
    {
        QTest::addColumn<QString>("resource");
        const QStringList files = qmlFiles();
        // Bases defined in one file and used through an id in another (wnd.imgBase).
        QHash<QString, QString> global;
        QSet<QString> conflicting;
        for (const QString &rel : files) {
            const QHash<QString, QString> b = literalBases(stripComments(readText(kRoot + QLatin1Char('/') + rel)), {});
            for (auto i = b.cbegin(); i != b.cend(); ++i) {
                // A name defined with different values in different files is ambiguous and is
                // removed from the shared table; each file still resolves its own definition.
                if (global.contains(i.key()) && global.value(i.key()) != i.value())
                    conflicting.insert(i.key());
                global.insert(i.key(), i.value());
            }
        }
        for (const QString &name : conflicting)
            global.remove(name);

        int rows = 0;
        for (const QString &rel : files) {
            const QString text = stripComments(readText(kRoot + QLatin1Char('/') + rel));
            const QString dir = QLatin1Char('/') + QFileInfo(rel).path();
            // QFileInfo gives "." for a file at the root, which would make "/."; the root is
            // passed as an empty folder instead.
            for (const Ref &r : references(text, dir == QLatin1String("/.") ? QString() : dir, global)) {
                // Row names carry the file, line and address, so a failure points at the source
                // line.
                QTest::addRow("%s:%d %s", qPrintable(rel), r.line, qPrintable(r.address)) << r.resource;
                ++rows;
            }
        }
        // Guards against a scan that finds nothing, which would otherwise leave no rows to fail.
        QVERIFY2(rows > 0, "no addresses found: the scan is broken");
    }

    void referencedFilesExist()
    {
        QFETCH(QString, resource);
        // Teaching pages that the main window already names but that come with their own screens later;
        // it opens them guarded ("not open yet" notice). Once such a page exists this turns into a failure
        // (XPASS), so the entry must go.
        static const QStringList pagesToCome = {
            QStringLiteral(":/Windows/Views/ViewBanjiMgr.qml"),
            QStringLiteral(":/Windows/Views/ViewZuoyeMgr.qml"),
        };
        if (pagesToCome.contains(resource))
            QEXPECT_FAIL("", "page of a screen still to be built", Continue);
        QVERIFY2(QFile::exists(resource), qPrintable(QStringLiteral("missing resource %1").arg(resource)));
        // Image addresses must also decode, so a file with the right name but unreadable content
        // fails.
        if (!resource.endsWith(QLatin1String(".qml"))) {
            QImageReader reader(resource);
            QVERIFY2(reader.canRead(), qPrintable(QStringLiteral("%1 is not a readable image").arg(resource)));
        }
    }

    void qmlFilesAreResources_data()
    {
        QTest::addColumn<QString>("rel");
        for (const QString &rel : qmlFiles())
            QTest::newRow(qPrintable(rel)) << rel;
    }

    void qmlFilesAreResources()
    {
        QFETCH(QString, rel);
        // The resource paths mirror the folder layout, so rel under kRoot must exist at ":/" +
        // rel.
        QVERIFY2(QFile::exists(QStringLiteral(":/") + rel), qPrintable(rel));
    }

    void themeManifest_data()
    {
        QTest::addColumn<QString>("file");
        const QString text = readText(QStringLiteral(":/Resources/Themes/qmldir"));
        QVERIFY(!text.isEmpty());
        // Only lines of at least three words whose last word ends in .qml name a component file;
        // module lines and other entries are skipped.
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.simplified().split(QLatin1Char(' '));
            if (parts.size() >= 3 && parts.last().endsWith(QLatin1String(".qml")))
                QTest::newRow(qPrintable(parts.last())) << parts.last();
        }
    }

    void themeManifest()
    {
        QFETCH(QString, file);
        const QString path = QStringLiteral(":/Resources/Themes/") + file;
        // Files under VideoPlayer/ are skipped rather than failed while that folder is absent from
        // kRoot.
        if (file.startsWith(QLatin1String("VideoPlayer/")) && !QDir(kRoot + QStringLiteral("/Resources/Themes/VideoPlayer")).exists())
            QSKIP("the video player components are not in this tree yet");
        QVERIFY2(QFile::exists(path), qPrintable(QStringLiteral("qmldir names missing %1").arg(path)));
    }

    void fontAwesome_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("solid") << ":/Resources/fa_otfs/Font Awesome 5 Free-Solid-900.otf";
        QTest::newRow("brands") << ":/Resources/fa_otfs/Font Awesome 5 Brands-Regular-400.otf";
        QTest::newRow("regular") << ":/Resources/fa_otfs/Font Awesome 5 Free-Regular-400.otf";
        QTest::newRow("license") << ":/Resources/fa_otfs/LICENSE.txt";
    }

    // Each font file and the license must open from resources and be larger than 1000 bytes, so an
    // empty or near-empty file fails.
    void fontAwesome()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.size() > 1000);
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
