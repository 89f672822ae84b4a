// The settings file and the colour scheme without a window: colour texts,
// the profile file, loading and saving the main settings, the editor's
// colours and the colour commands.

#include "TestSupport.h"
#include "base/AppError.h"
#include "platform/ConfigDirectory.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "settings/ColorText.h"
#include "settings/Settings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/mount.h>

// Exercises, without a window, the colour-text conversions, the profile-file reader and writer
// IniFile, the loading and saving of main and editor settings, fitting a window to the screens,
// the colour commands and the choice of configuration folder. Most tests write a file into a
// QTemporaryDir, act on it through the code under test, then compare exact bytes or values read
// back, so both the on-disk format and round trips are pinned. The anonymous-namespace helpers
// supply a full reference file, the settings it should load to and a set of design values, and
// turn schemes into text so a failed QCOMPARE names the differing colour. The three metatype
// declarations let ColorScheme, EditorColors and ColorSlot be used as columns in data-driven rows.
Q_DECLARE_METATYPE(ColorScheme)
Q_DECLARE_METATYPE(EditorColors)
Q_DECLARE_METATYPE(Settings::ColorSlot)

using namespace TestSupport;

namespace {

// The rows below map "clRed" and 255 to kRed and rgbColor(67, 79, 124) to $007C4F43, so red sits
// in the lowest byte and blue in the third; these two constants are plain red and plain blue in
// that layout.
constexpr ColorValue kRed = 0x000000FF;
constexpr ColorValue kBlue = 0x00FF0000;

// Every colour of a scheme by name, so a failed comparison shows which differ.
QString schemeText(const ColorScheme& s) {
    // Labels follow the file's key names where one exists, so a mismatch can be traced to the line
    // that produced it.
    QStringList parts = {
        QStringLiteral("hint=") + colorToText(s.hint),
        QStringLiteral("listbg=") + colorToText(s.listBackground),
        QStringLiteral("line1=") + colorToText(s.line1),
        QStringLiteral("line2=") + colorToText(s.line2),
        QStringLiteral("credit=") + colorToText(s.credit),
        QStringLiteral("font=") + colorToText(s.listFont),
    };
    // Ranks are labelled from 1, so rank[2] prints as rank3, matching the three-star line in
    // fullFile().
    for (std::size_t i = 0; i < s.rank.size(); ++i)
        parts << QStringLiteral("rank%1=").arg(i + 1) + colorToText(s.rank[i]);
    return parts.join(u' ');
}

// Same idea for the editor's four colours, compared as one string because the tests compare
// EditorColors only through this text.
QString editorText(const EditorColors& e) {
    return QStringList{QStringLiteral("background=") + colorToText(e.gridBackground),
                       QStringLiteral("font=") + colorToText(e.gridFont),
                       QStringLiteral("line1=") + colorToText(e.line1),
                       QStringLiteral("line2=") + colorToText(e.line2)}
        .join(u' ');
}

// WindowGeometry is only compared through this text here; its order is top, left, width, height,
// unlike the left, top order used by the fitToScreens rows.
QString geometryText(const WindowGeometry& g) {
    return QStringLiteral("top=%1 left=%2 width=%3 height=%4")
        .arg(g.top)
        .arg(g.left)
        .arg(g.width)
        .arg(g.height);
}

// A complete settings file with every value different from the start-up
// ones; `changes` replace the value of a key, or remove its line when the
// value is null.
QByteArray fullFile(const QList<std::pair<QByteArray, QByteArray>>& changes = {}) {
    // Every value here is distinct from the start-up values and from designSettings(), so a loader
    // that skipped a key would be caught by comparing against fullFileSettings().
    QByteArrayList lines = {
        "[Window]",         "top=10",         "left=20",      "width=900",        "height=600",
        "[Config]",         "info=1",         "save=yes",     "[Colors]",         "hint=clYellow",
        "listbg=$00010203", "line1=clSilver", "line2=clGray", "jetomedia=clNavy", "font=clBlue",
        "*=clLime",         "**=clAqua",      "***=clPurple", "****=clTeal",      "*****=clOlive"};
    // Each change edits only the first line that begins with its key and '='; the '=' keeps "*"
    // from matching "**=clAqua", since "**=" does not begin with "*=". A change whose key has no
    // line is silently ignored.
    for (const auto& [key, value] : changes) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(key + '=')) {
                // A null QByteArray removes the line, while an empty non-null one such as
                // QByteArray("") writes "key=" with no value; loadMainSwitchedOff relies on the
                // difference between its "empty" and "missing" rows.
                if (value.isNull())
                    lines.removeAt(i);
                else
                    lines[i] = key + '=' + value;
                // Stopping at the first match matters after removeAt, which shifts later lines
                // down; each key occurs once, so nothing is missed.
                break;
            }
        }
    }
    // Lines are joined with CR LF and the last line also ends with CR LF, the line end the save
    // tests expect, so files edited here can be compared byte for byte after a save.
    return lines.join("\r\n") + "\r\n";
}

// What fullFile() holds once loaded.
MainSettings fullFileSettings() {
    // The in-memory form of fullFile(): each field is what its line is expected to parse to, for
    // example hint=clYellow becomes 0x0000FFFF and listbg=$00010203 stays 0x00010203.
    MainSettings s;
    s.saveOnExit = true;
    s.geometry = {10, 20, 900, 600};
    s.info = true;
    s.colors.hint = 0x0000FFFF;
    s.colors.listBackground = 0x00010203;
    s.colors.line1 = 0x00C0C0C0;
    s.colors.line2 = 0x00808080;
    // The credit colour comes from the line holding clNavy, whose key differs from the field's
    // name.
    s.colors.credit = 0x00800000;
    s.colors.listFont = kBlue;
    // The five ranks follow the "*" to "*****" lines in order: clLime, clAqua, clPurple, clTeal,
    // clOlive.
    s.colors.rank = {0x0000FF00, 0x00FFFF00, 0x00800080, 0x00808000, 0x00008080};
    return s;
}

// Values the main window could hold before its settings are read.
MainSettings designSettings() {
    // Geometry, info, line1, rank[2] and listFont all differ from both the start-up and the file
    // values, so each test can tell which of the three sources a loaded field came from.
    MainSettings d;
    d.geometry = {100, 50, 700, 400};
    d.info = false;
    d.colors.line1 = 0x00111111;
    d.colors.rank[2] = 0x00222222;
    // The list font is the one colour that keeps its design value when the file is switched off or
    // its font line is unreadable, as loadMainSwitchedOff and loadMainUnreadableColorKeepsStartUp
    // expect.
    d.colors.listFont = 0x00ABCDEF;
    return d;
}

} // namespace

// QTest runs the private slots in declaration order, and each slot with a "_data" twin runs once
// per row that twin adds.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void textToColor_data();
    void textToColor();
    void textToColorErrorMessage();
    void colorToText_data();
    void colorToText();

    void iniReadStrings();
    void iniReadInteger_data();
    void iniReadInteger();
    void iniReadBool();
    void iniReadAsPlatform_data();
    void iniReadAsPlatform();
    void iniKeysSkipEmptyNames();
    void iniWriteAsPlatform_data();
    void iniWriteAsPlatform();
    void iniWriteKeepsOtherLines();
    void iniWriteWithoutFinalLineEnd();
    void iniCreatesFile();
    void iniSaveFailure();
    void iniUnreadFileIsNotOverwritten();
    void iniRefusesWhatCannotBeReadBack_data();
    void iniRefusesWhatCannotBeReadBack();

    void saveMainOnNewFile();
    void saveMainMarkClearedChangesOnlySave();
    void saveMainMarkClearedOnNewFile();
    void saveMainThenLoadMain();
    void saveMainFailure();
    void saveMainLeavesDeviceAlone();

    void loadMainFullFile();
    void loadMainSwitchedOff_data();
    void loadMainSwitchedOff();
    void loadMainBadWindowValue();
    void loadMainListBackground_data();
    void loadMainListBackground();
    void loadMainUnreadableColorKeepsStartUp();
    void fitToScreens_data();
    void fitToScreens();
    void loadEditor();

    void applyColor_data();
    void applyColor();
    void applyDefault();

    void configDirectoryRule_data();
    void configDirectoryRule();
    void configDirectoryCreatedForInstalledCopy();
    void configDirectoryWritableTest();
};

// Accepted forms: colour names in any ASCII case, decimal, hex after $, 0x or x, a leading sign
// and leading blanks. Refused: trailing blanks, longer names, junk, empty text, decimals beyond
// the 32-bit signed range and more than eight hex digits.
void TestSettings::textToColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("clred") << "clred" << true << kRed;
    QTest::newRow("CLRED") << "CLRED" << true << kRed;
    QTest::newRow("clRed") << "clRed" << true << kRed;
    QTest::newRow("decimal") << "255" << true << kRed;
    QTest::newRow("$FF") << "$FF" << true << kRed;
    QTest::newRow("0xFF") << "0xFF" << true << kRed;
    QTest::newRow("x0FF") << "x0FF" << true << kRed;
    QTest::newRow("+255") << "+255" << true << kRed;
    QTest::newRow("leading blank") << " 255" << true << kRed;
    // Negative decimals are valid and kept as the signed value, here -1.
    QTest::newRow("-1") << "-1" << true << -1;
    QTest::newRow("window text hex") << "$FF000008" << true << int(kWindowText);
    QTest::newRow("window text name") << "CLWINDOWTEXT" << true << int(kWindowText);
    // The names clNone and clDefault map to values above the plain colour range rather than to RGB
    // triples.
    QTest::newRow("clNone") << "clnone" << true << 0x1FFFFFFF;
    QTest::newRow("clDefault") << "clDefault" << true << 0x20000000;
    QTest::newRow("clMoneyGreen") << "clMoneyGreen" << true << 0x00C0DCC0;
    // The lowest int is accepted while 2147483648, one past the highest, is refused, so decimal
    // text has exactly the range of a 32-bit signed int.
    QTest::newRow("lowest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("2147483648") << "2147483648" << false << 0;
    QTest::newRow("nine hex digits") << "$123456789" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("name with blank") << "clRed " << false << 0;
    QTest::newRow("longer name") << "clRedd" << false << 0;
    QTest::newRow("junk") << "junk" << false << 0;
    // Only ASCII letters change case: no Unicode folding.
    QTest::newRow("Kelvin sign") << "clBlac\u212A" << false << 0;
    QTest::newRow("long s") << "cl\u017Filver" << false << 0;
}

// Both entry points are checked on every row: tryTextToColor returns an empty optional for bad
// text, while the throwing ::textToColor raises AppError. The :: qualifier is needed because the
// test slots of the same names hide the free functions inside the class.
void TestSettings::textToColor() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const std::optional<ColorValue> color = tryTextToColor(text);
    QCOMPARE(color.has_value(), valid);
    if (valid) {
        QCOMPARE(*color, value);
        QCOMPARE(::textToColor(text), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(AppError, ::textToColor(text));
    }
}

// The exact wording is pinned, so any change to the message text breaks this test; the message
// quotes the input and calls it an integer value.
void TestSettings::textToColorErrorMessage() {
    try {
        ::textToColor(u"junk");
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("'junk' is not a valid integer value"));
    }
}

// Colours with a name are written by name; all others as $ and eight upper-case hex digits,
// negatives as their 32-bit pattern (-2 becomes $FFFFFFFE) and system colours without a name too
// (0xFF000019).
void TestSettings::colorToText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("red") << kRed << "clRed";
    QTest::newRow("grey 230") << 0x00E6E6E6 << "$00E6E6E6";
    QTest::newRow("green") << 0x00008000 << "clGreen";
    QTest::newRow("window text") << int(kWindowText) << "clWindowText";
    QTest::newRow("plain hex") << 0x12345678 << "$12345678";
    QTest::newRow("lower-case digits") << 0x00ABCDEF << "$00ABCDEF";
    QTest::newRow("negative") << -2 << "$FFFFFFFE";
    QTest::newRow("black") << 0 << "clBlack";
    QTest::newRow("none") << 0x1FFFFFFF << "clNone";
    QTest::newRow("button face") << int(0xFF00000Fu) << "clBtnFace";
    QTest::newRow("unnamed system colour") << int(0xFF000019u) << "$FF000019";
    // rgbColor places red lowest: 67 is 0x43, 79 is 0x4F and 124 is 0x7C, giving $007C4F43.
    QTest::newRow("credit") << rgbColor(67, 79, 124) << "$007C4F43";
}

// Every written form must parse back to the same value, so names and hex forms stay readable by
// textToColor.
void TestSettings::colorToText() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(::colorToText(value), text);
    // What is written reads back as the same colour.
    QCOMPARE(::textToColor(text), value);
}

// Reading of plain values: section and key case, trimming, line ends, defaults, the length limit
// and key listing.
void TestSettings::iniReadStrings() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QByteArray longValue(3000, 'v');
    // The content mixes a comment line, CR LF and bare LF line ends, blanks and tabs around names
    // and values, a section spelt in lower case and a value longer than the read limit.
    QVERIFY(writeFile(path, "; settings\r\n"
                            "[Window]\r\n"
                            "top = 12 \r\n"
                            "\tLeft=\tclRed\t\r\n"
                            "empty=\r\n"
                            "\r\n"
                            "[config]\n"
                            "save=yes\n"
                            "[Other]\r\n"
                            "top=99\r\n"
                            "[Long]\r\n"
                            "value=" +
                                longValue + "\r\n"));
    const IniFile ini(path);
    QVERIFY(ini.exists());
    QCOMPARE(ini.readString(QStringLiteral("Window"), QStringLiteral("top")), QStringLiteral("12"));
    // Sections and keys are matched without regard to ASCII case.
    QCOMPARE(ini.readString(QStringLiteral("WINDOW"), QStringLiteral("TOP")), QStringLiteral("12"));
    QCOMPARE(ini.readString(QStringLiteral("window"), QStringLiteral("left")),
             QStringLiteral("clRed"));
    // An empty value that is present reads as an empty string, not as the default "d"; only a
    // missing key, as height in the next check, falls back.
    QCOMPARE(ini.readString(QStringLiteral("Window"), QStringLiteral("empty"), QStringLiteral("d")),
             QString());
    QCOMPARE(
        ini.readString(QStringLiteral("Window"), QStringLiteral("height"), QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("save")),
             QStringLiteral("yes"));
    // Other's top is 99 while Window's is 12, so lookups stay within their own section.
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("top")), QStringLiteral("99"));
    QCOMPARE(ini.readString(QStringLiteral("Missing"), QStringLiteral("top"), QStringLiteral("x")),
             QStringLiteral("x"));
    // Values are cut to 2047 characters: the 3000 v's read back as 2047.
    QCOMPARE(ini.readString(QStringLiteral("Long"), QStringLiteral("value")), QString(2047, u'v'));

    // keys() lists names in file order with the file's spelling, so "Left" comes back capitalised
    // even though section lookup ignores case.
    QCOMPARE(ini.keys(QStringLiteral("window")),
             (QStringList{QStringLiteral("top"), QStringLiteral("Left"), QStringLiteral("empty")}));
    QCOMPARE(ini.keys(QStringLiteral("Missing")), QStringList());

    // The one-shot readProfileString gives the same result as an IniFile lookup.
    QCOMPARE(readProfileString(path, QStringLiteral("Other"), QStringLiteral("top")),
             QStringLiteral("99"));

    // A missing file is no error: exists() is false and every read returns its default.
    const IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    QVERIFY(!missing.exists());
    QCOMPARE(
        missing.readString(QStringLiteral("Config"), QStringLiteral("save"), QStringLiteral("no")),
        QStringLiteral("no"));
}

// The default 77 marks refusal: letters, empty text, a bare 0x, values past the int range and
// fractions all fall back to it rather than to a partial parse such as 1 from "1.5".
void TestSettings::iniReadInteger_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("12") << 12;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("blanks around") << QByteArray("  7  ") << 7;
    QTest::newRow("0x") << QByteArray("0x1F") << 31;
    QTest::newRow("0X") << QByteArray("0X10") << 16;
    // Besides 0x and 0X, a $ prefix is read as hex, so "$10" gives 16.
    QTest::newRow("dollar") << QByteArray("$10") << 16;
    QTest::newRow("letters") << QByteArray("abc") << 77;
    QTest::newRow("empty") << QByteArray("") << 77;
    QTest::newRow("0x alone") << QByteArray("0x") << 77;
    QTest::newRow("out of range") << QByteArray("2147483648") << 77;
    QTest::newRow("fraction") << QByteArray("1.5") << 77;
}

void TestSettings::iniReadInteger() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, "[Window]\r\ntop=" + value + "\r\n"));
    const IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("Window"), QStringLiteral("top"), 77), expected);
    // A key that is absent returns the default even when its section exists.
    QCOMPARE(ini.readInteger(QStringLiteral("Window"), QStringLiteral("left"), 77), 77);
}

// Any integer other than 0 reads true, so 2 gives true; text that is no integer returns whichever
// default is passed, as the two "word" checks show.
void TestSettings::iniReadBool() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, "[Config]\r\none=1\r\nzero=0\r\ntwo=2\r\nword=abc\r\n"));
    const IniFile ini(path);
    const QString config = QStringLiteral("Config");
    QCOMPARE(ini.readBool(config, QStringLiteral("one"), false), true);
    QCOMPARE(ini.readBool(config, QStringLiteral("zero"), true), false);
    QCOMPARE(ini.readBool(config, QStringLiteral("two"), false), true);
    QCOMPARE(ini.readBool(config, QStringLiteral("word"), true), true);
    QCOMPARE(ini.readBool(config, QStringLiteral("word"), false), false);
    QCOMPARE(ini.readBool(config, QStringLiteral("missing"), true), true);
    QCOMPARE(ini.readBool(config, QStringLiteral("missing"), false), false);
}

// Each row gives the file bytes and what key k of section S reads with default "-", so "-" marks a
// key the reader could not find.
void TestSettings::iniReadAsPlatform_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected"); // what key "k" of section "S" reads, default "-"
    const QByteArray bom = "\xEF\xBB\xBF";
    const auto row = [](const char* name, const QByteArray& file, const QString& expected) {
        QTest::newRow(name) << file << expected;
    };
    // One pair of matching quotes around the whole trimmed value is removed; a single quote,
    // unlike quotes or quotes inside the value stay as they are.
    row("double quotes", "[S]\r\nk=\"yes\"\r\n", "yes");
    row("single quotes", "[S]\r\nk='yes'\r\n", "yes");
    row("quotes inside blanks", "[S]\r\nk= \"a b\" \r\n", "a b");
    row("quoted link", "[S]\r\nk=\"http://host/search?q=\"\r\n", "http://host/search?q=");
    row("empty quotes", "[S]\r\nk=\"\"\r\n", "");
    row("one quote kept", "[S]\r\nk=\"abc\r\n", "\"abc");
    row("lone quote kept", "[S]\r\nk=\"\r\n", "\"");
    row("unlike quotes kept", "[S]\r\nk=\"abc'\r\n", "\"abc'");
    row("inner quotes kept", "[S]\r\nk=a \"b\" c\r\n", "a \"b\" c");
    // The result is 2047 v's with no quote, so the length cut does not leave the opening quote
    // behind.
    row("quoted long value", "[S]\r\nk=\"" + QByteArray(3000, 'v') + "\"\r\n", QString(2047, u'v'));
    // A UTF-8 byte order mark before the first section is skipped, so "[S]" still starts a
    // section.
    row("UTF-8 mark before first section", bom + "[S]\r\nk=yes\r\n", "yes");
    // With the mark the bytes C3 B6 are read as UTF-8; without it, in the next row, the single
    // byte F6 is read as one 8-bit character; both give U+00F6.
    row("UTF-8 mark, UTF-8 text", bom + "[S]\nk=T\xC3\xB6rrent", QStringLiteral("T\u00F6rrent"));
    row("8-bit text", "[S]\r\nk=T\xF6rrent\r\n", QStringLiteral("T\u00F6rrent"));
    // Files starting with a UTF-16 mark, in either byte order, are not understood, and key k is
    // not found.
    row("UTF-16 little-endian", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0x\0", 18), "-");
    row("UTF-16 big-endian", QByteArray("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0x", 18), "-");
    // A line with nothing before '=' is never a key, so its value cannot be read.
    row("empty key name", "[S]\r\n=x\r\n", "-");
    // An embedded NUL ends the value, so "ab\0cd" reads as "ab".
    row("value up to a NUL", QByteArray("[S]\r\nk=ab\0cd\r\n", 14), "ab");
}

// exists() is checked too, so the UTF-16 rows show a file that exists but yields no key.
void TestSettings::iniReadAsPlatform() {
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, file));
    const IniFile ini(path);
    QVERIFY(ini.exists());
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("-")),
             expected);
}

// Lines whose key is empty, or only blanks, are left out of keys(), while the named keys keep
// their order.
void TestSettings::iniKeysSkipEmptyNames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("search.ini"));
    QVERIFY(writeFile(path, "[torrent_site]\r\n=orphan\r\ntorrent_1=a\r\n  =  b\r\nother=c\r\n"));
    const IniFile ini(path);
    QCOMPARE(ini.keys(QStringLiteral("torrent_site")),
             (QStringList{QStringLiteral("torrent_1"), QStringLiteral("other")}));
}

// A null "before" means no file is written first; a null "after" means save() must throw and leave
// the file as it was.
void TestSettings::iniWriteAsPlatform_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("key");       // written in section "S"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after"); // null: the save fails, the file stays
    const QByteArray bom = "\xEF\xBB\xBF";
    const auto row = [](const char* name, const QByteArray& before, const QString& key,
                        const QString& value, const QByteArray& after) {
        QTest::newRow(name) << before << key << value << after;
    };
    // Replacing a key keeps the file's spelling of its name and rewrites the line as name=value,
    // dropping the blanks that were around both.
    row("key spelling kept", "[S]\r\nTOP=1\r\n", "top", "2", "[S]\r\nTOP=2\r\n");
    row("spelling kept, blanks dropped", "[S]\r\n  Top = 1 \r\n", "TOP", "2", "[S]\r\nTop=2\r\n");
    // A new key goes at the end of its section, spelt as the caller passed it.
    row("new key as the caller spells it", "[S]\r\nTOP=1\r\n", "Left", "5",
        "[S]\r\nTOP=1\r\nLeft=5\r\n");
    row("quoted value replaced", "[S]\r\nk=\"yes\"\r\n", "k", "no", "[S]\r\nk=no\r\n");
    // A UTF-8 mark is kept on save and makes new text UTF-8 (é as C3 A9); without a mark, the next
    // row writes é as the single byte E9.
    row("UTF-8 mark kept", bom + "[S]\r\nk=yes\r\n", "k", "no", bom + "[S]\r\nk=no\r\n");
    row("UTF-8 mark, UTF-8 value", bom + "[S]\r\n", "k", QStringLiteral("\u00E9"),
        bom + "[S]\r\nk=\xC3\xA9\r\n");
    row("8-bit value", "[S]\r\n", "k", QStringLiteral("\u00E9"), "[S]\r\nk=\xE9\r\n");
    // The line with an empty name is kept untouched and the key is added after it, matching the
    // reader's rule that such a line is no key.
    row("empty key name is no key", "[S]\r\n=v\r\n", "k", "1", "[S]\r\n=v\r\nk=1\r\n");
    // Values that the reader would alter are wrapped in double quotes: a value already in quotes
    // becomes ""x"", which the reader's quote removal gives back as "x", and blanks at either end
    // are kept the same way.
    row("value in quotes of its own", QByteArray(), "k", "\"x\"", "[S]\r\nk=\"\"x\"\"\r\n");
    row("value with blanks around", QByteArray(), "k", " x ", "[S]\r\nk=\" x \"\r\n");
    // A lone quote needs no wrapping, since the reader keeps a single quote as it is.
    row("lone quote as it is", QByteArray(), "k", "'", "[S]\r\nk='\r\n");
    // A UTF-16 file cannot be rewritten: save() throws and the bytes stay the same.
    row("UTF-16 file", QByteArray("\xFF\xFE[\0S\0]\0", 8), "k", "1", QByteArray());
}

// Each row is also checked by a fresh read, so the written form must survive the reader's trimming
// and quote removal.
void TestSettings::iniWriteAsPlatform() {
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    if (!before.isNull())
        QVERIFY(writeFile(path, before));

    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), key, value);
    // On refusal the file must keep its exact earlier bytes, which readFile() confirms.
    if (after.isNull()) {
        QVERIFY_THROWS_EXCEPTION(AppError, ini.save());
        QCOMPARE(readFile(path), before);
        return;
    }
    ini.save();
    QCOMPARE(readFile(path), after);
    // What was written reads back as written.
    QCOMPARE(IniFile(path).readString(QStringLiteral("S"), key), value);
}

// An edit rewrites only the lines of keys it changes; comments, junk lines, blanks and odd spacing
// elsewhere are kept.
void TestSettings::iniWriteKeepsOtherLines() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, "; settings  \r\n"
                            "[Window]\r\n"
                            "top = 12 \r\n"
                            "  left=5\r\n"
                            "junk line\r\n"
                            "\r\n"
                            "[Config]\n"
                            "save=no\n"
                            "[Colors]\r\n"
                            "hint  =  clRed\r\n"
                            "\r\n"
                            "\r\n"));
    IniFile ini(path);
    // The lower-case section name finds [Window], and the existing top line is rewritten in place
    // as "top=40".
    ini.writeString(QStringLiteral("window"), QStringLiteral("top"), QStringLiteral("40"));
    // height is new to Window, so the expected text places it after the section's last non-blank
    // line, "junk line", and before the blank line that ends the section.
    ini.writeInteger(QStringLiteral("Window"), QStringLiteral("height"), -485);
    // writeBool writes 1 and 0, the forms readBool reads back.
    ini.writeBool(QStringLiteral("Config"), QStringLiteral("info"), true);
    ini.writeBool(QStringLiteral("Config"), QStringLiteral("off"), false);
    ini.writeString(QStringLiteral("Colors"), QStringLiteral("line1"), QStringLiteral("$00E6E6E6"));
    // An unknown section is appended at the end of the file, after its trailing blank lines.
    ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
    ini.save();

    // The LF-only lines of [Config] come back with CR LF, so every line end is rewritten on save,
    // not only those of changed lines.
    const QByteArray expected = "; settings  \r\n"
                                "[Window]\r\n"
                                "top=40\r\n"
                                "  left=5\r\n"
                                "junk line\r\n"
                                "height=-485\r\n"
                                "\r\n"
                                "[Config]\r\n"
                                "save=no\r\n"
                                "info=1\r\n"
                                "off=0\r\n"
                                "[Colors]\r\n"
                                "hint  =  clRed\r\n"
                                "line1=$00E6E6E6\r\n"
                                "\r\n"
                                "\r\n"
                                "[New]\r\n"
                                "k=v\r\n";
    QCOMPARE(readFile(path), expected);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // write() to any QIODevice gives the same bytes as save() does to the file.
    QVERIFY(ini.write(buffer));
    QCOMPARE(buffer.data(), expected);
    // The device takes only five bytes and then fails, so write() reports false after writing
    // exactly the first five bytes.
    FailingDevice full(5);
    QVERIFY(!ini.write(full));
    QCOMPARE(full.written(), expected.left(5));

    // Read back through a fresh load.
    const IniFile again(path);
    // A new IniFile reads the saved file from disk, so this checks the bytes, not the state of
    // ini.
    QCOMPARE(again.readInteger(QStringLiteral("Window"), QStringLiteral("height"), 0), -485);
    QCOMPARE(again.readString(QStringLiteral("new"), QStringLiteral("K")), QStringLiteral("v"));
    QCOMPARE(again.readString(QStringLiteral("Colors"), QStringLiteral("hint")),
             QStringLiteral("clRed"));
}

// A last line with no line end is ended by the edit, and a new key is appended after it on a line
// of its own rather than run onto it.
void TestSettings::iniWriteWithoutFinalLineEnd() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, "[Config]\r\nsave=yes"));
    // writeProfileString loads, changes and saves in one call, so each call here works on the file
    // as left by the one before.
    writeProfileString(path, QStringLiteral("Config"), QStringLiteral("save"),
                       QStringLiteral("no"));
    QCOMPARE(readFile(path), QByteArray("[Config]\r\nsave=no\r\n"));
    writeProfileString(path, QStringLiteral("Config"), QStringLiteral("info"), QStringLiteral("0"));
    QCOMPARE(readFile(path), QByteArray("[Config]\r\nsave=no\r\ninfo=0\r\n"));
}

// Sections are created in the order of their first write, and a later key of Config still joins
// that section even though Window came after it.
void TestSettings::iniCreatesFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    IniFile ini(path);
    QVERIFY(!ini.exists());
    ini.writeString(QStringLiteral("Config"), QStringLiteral("save"), QStringLiteral("no"));
    ini.writeString(QStringLiteral("Window"), QStringLiteral("top"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Config"), QStringLiteral("info"), QStringLiteral("1"));
    ini.save();
    QCOMPARE(readFile(path), QByteArray("[Config]\r\nsave=no\r\ninfo=1\r\n[Window]\r\ntop=1\r\n"));
    // Only config.ini is in the folder after the save, so no temporary or backup file is left
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.ini")});
}

// The target path is a directory, so the save must fail with the native path and the system's text
// for EISDIR, leave the directory, and leave no other entry.
void TestSettings::iniSaveFailure() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(QDir().mkdir(path));
    IniFile ini(path);
    ini.writeString(QStringLiteral("Config"), QStringLiteral("save"), QStringLiteral("no"));
    try {
        ini.save();
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1\n%2")
                     .arg(QDir::toNativeSeparators(path), FileIO::systemReason(EISDIR)));
    }
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.ini")});
}

// A file that could not be read at load must not be replaced by a save, or lines the read missed
// would be lost.
void TestSettings::iniUnreadFileIsNotOverwritten() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QByteArray original = "[Config]\r\nsave=yes\r\n[Colors]\r\nhint=clRed\r\n";

    // linkToUnreadableFile makes reading the path fail; the message below shows the failure reason
    // is EIO, and the read returns an empty string.
    QVERIFY(linkToUnreadableFile(path));
    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("save")), QString());
    // The file becomes readable again, holding lines the first read missed.
    QVERIFY(QFile::remove(path));
    QVERIFY(writeFile(path, original));
    // The write itself succeeds; only save() refuses because the load had failed.
    ini.writeString(QStringLiteral("Config"), QStringLiteral("save"), QStringLiteral("no"));
    try {
        ini.save();
        QFAIL("the save replaced a file it could not read");
    } catch (const AppError& e) {
        // The reason the file was not read.
        QCOMPARE(e.message(), QStringLiteral("Unable to write to %1\n%2")
                                  .arg(QDir::toNativeSeparators(path), FileIO::systemReason(EIO)));
    }
    QCOMPARE(readFile(path), original);
}

// The "refused" column names the part the error message must name after "A ", or is empty when the
// write is accepted.
void TestSettings::iniRefusesWhatCannotBeReadBack_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refused"); // "section", "key", "value" or empty
    const auto row = [](const char* name, const QString& section, const QString& key,
                        const QString& value, const char* refused) {
        QTest::newRow(name) << section << key << value << QString::fromLatin1(refused);
    };
    const QString nul(QChar(u'\0'));
    // A value with line ends could add lines of its own, here a whole section that would switch
    // saving on, so CR, LF and NUL in values are refused.
    row("value adding a section", "S", "k", "x\r\n[Config]\r\nsave=yes", "value");
    row("value with LF", "S", "k", "a\nb", "value");
    row("value with CR", "S", "k", "a\rb", "value");
    row("value with NUL", "S", "k", "a" + nul + "b", "value");
    // Keys are refused when they hold '=', are empty, start like a section or a comment, have
    // blanks at either end, or hold line ends or NUL.
    row("key with =", "S", "a=b", "v", "key");
    row("empty key", "S", "", "v", "key");
    row("key like a section", "S", "[x]", "v", "key");
    row("key like a comment", "S", ";x", "v", "key");
    row("key with blank before", "S", " x", "v", "key");
    row("key with blank after", "S", "x\t", "v", "key");
    row("key with LF", "S", "a\nb", "v", "key");
    row("key with NUL", "S", "a" + nul, "v", "key");
    // Section names are refused when empty, holding ']' or line ends, or starting with a blank.
    row("empty section", "", "k", "v", "section");
    row("section with ]", "a]b", "k", "v", "section");
    row("section with CR LF", "a\r\nb", "k", "v", "section");
    row("section with blank", " S", "k", "v", "section");
    // '[' and ';' after the first character of a section or key, and '=', tabs and quotes inside a
    // value, are accepted and must read back unchanged.
    row("odd but readable", "S[;", "k[;x", ";[=x\t\"", "");
}

// A refused write throws from writeString itself, before any save, and leaves both the in-memory
// lines and the file unchanged.
void TestSettings::iniRefusesWhatCannotBeReadBack() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QByteArray before = "[Config]\r\nsave=no\r\n";
    QVERIFY(writeFile(path, before));

    IniFile ini(path);
    try {
        ini.writeString(section, key, value);
        QVERIFY2(refused.isEmpty(), "the write was not refused");
    } catch (const AppError& e) {
        QVERIFY2(!refused.isEmpty(), qPrintable(e.message()));
        const QString prefix = QStringLiteral("Unable to write to %1\n").arg(path);
        QVERIFY2(e.message().startsWith(prefix + QStringLiteral("A ") + refused),
                 qPrintable(e.message()));
        // Nothing changed, in memory or on disk.
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(ini.write(buffer));
        QCOMPARE(buffer.data(), before);
        QCOMPARE(readFile(path), before);
        return;
    }
    // An accepted write must survive save and reread exactly, and must not disturb the existing
    // Config key.
    ini.save();
    const IniFile reread(path);
    QCOMPARE(reread.readString(section, key), value);
    QCOMPARE(reread.readString(QStringLiteral("Config"), QStringLiteral("save")),
             QStringLiteral("no"));
}

// With saveOnExit set on start-up values, a new file gets Window, Config and Colors in that order,
// info before save, and every colour in the text form colorToText gives, for example top=168,
// left=112 and the credit colour $007C4F43.
void TestSettings::saveMainOnNewFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    MainSettings settings;
    settings.saveOnExit = true;
    Settings::saveMain(path, settings);
    QCOMPARE(readFile(path), QByteArray("[Window]\r\ntop=168\r\nleft=112\r\nwidth=850\r\n"
                                        "height=485\r\n[Config]\r\ninfo=0\r\nsave=yes\r\n"
                                        "[Colors]\r\nhint=clMoneyGreen\r\nlistbg=$00F5F5F5\r\n"
                                        "line1=$00E6E6E6\r\nline2=$00DDDDDD\r\n"
                                        "jetomedia=$007C4F43\r\nfont=clWindowText\r\n*=clRed\r\n"
                                        "**=clBlue\r\n***=$000080FF\r\n****=$00C1D12E\r\n"
                                        "*****=clGreen\r\n"));
}

// When saveOnExit is off, the only change made to an existing file is save=no; the other changed
// values, top 1 and a red hint, are not written, and the comment line and the blanks around
// clYellow survive.
void TestSettings::saveMainMarkClearedChangesOnlySave() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QByteArray before = "; kept\r\n" + fullFile({{"hint", "  clYellow  "}});
    QVERIFY(writeFile(path, before));

    MainSettings settings = fullFileSettings();
    settings.saveOnExit = false;
    settings.geometry.top = 1;
    settings.colors.hint = kRed;
    Settings::saveMain(path, settings);

    QByteArray expected = before;
    expected.replace("save=yes", "save=no");
    QCOMPARE(readFile(path), expected);

    // The next start ignores the rest of the file.
    const MainSettings loaded = Settings::loadMain(path, MainSettings());
    QVERIFY(!loaded.saveOnExit);
    // With save=no the geometry is that of the passed defaults, here a default WindowGeometry.
    QCOMPARE(geometryText(loaded.geometry), geometryText(WindowGeometry()));
}

// With saveOnExit off and no file, only [Config] with save=no is written.
void TestSettings::saveMainMarkClearedOnNewFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    Settings::saveMain(path, MainSettings());
    QCOMPARE(readFile(path), QByteArray("[Config]\r\nsave=no\r\n"));

    // Setting the mark later adds the other sections after "Config".
    MainSettings on;
    on.saveOnExit = true;
    Settings::saveMain(path, on);
    const QByteArray bytes = readFile(path);
    // Config stays first because it was created first; save is updated in place, info is added
    // after it, and only one save line exists.
    QVERIFY2(bytes.startsWith("[Config]\r\nsave=yes\r\ninfo=0\r\n[Window]\r\ntop=168\r\n"),
             bytes.constData());
    QCOMPARE(bytes.count("save="), qsizetype(1));
}

// Saving then loading gives back the same values, off-screen geometry included, so loadMain itself
// does not fit the window to the screens.
void TestSettings::saveMainThenLoadMain() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    MainSettings settings = fullFileSettings();
    settings.geometry = {-20, 3000, 1024, 768};
    // -2 is written as $FFFFFFFE and must read back as -2.
    settings.colors.rank[4] = -2;
    Settings::saveMain(path, settings);

    const MainSettings loaded = Settings::loadMain(path, designSettings());
    QVERIFY(loaded.saveOnExit);
    QCOMPARE(loaded.info, true);
    QCOMPARE(geometryText(loaded.geometry), geometryText(settings.geometry));
    QCOMPARE(schemeText(loaded.colors), schemeText(settings.colors));

    // A second save of what was loaded changes no byte.
    const QByteArray first = readFile(path);
    Settings::saveMain(path, loaded);
    QCOMPARE(readFile(path), first);
}

// Both the full save and the save=no-only save fail on a directory; the second is checked for the
// exact EISDIR message.
void TestSettings::saveMainFailure() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(QDir().mkdir(path));
    MainSettings settings;
    settings.saveOnExit = true;
    QVERIFY_THROWS_EXCEPTION(AppError, Settings::saveMain(path, settings));
    try {
        Settings::saveMain(path, MainSettings());
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1\n%2")
                     .arg(QDir::toNativeSeparators(path), FileIO::systemReason(EISDIR)));
    }
}

// makeNullDevice may need privileges, so the test is skipped where the node cannot be made.
void TestSettings::saveMainLeavesDeviceAlone() {
    // A settings file that links to a device: the device is never replaced.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString device = dir.filePath(QStringLiteral("null"));
    if (!makeNullDevice(device))
        QSKIP("cannot make a device node here");
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(QFile::link(device, path));
    try {
        Settings::saveMain(path, MainSettings());
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        // The message names the link's target and its kind, and nodeKind afterwards shows the
        // device is still a character device and the path still a link.
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1\nIt links to \"%2\", a device, not a "
                                "regular file")
                     .arg(path, device));
    }
    QCOMPARE(nodeKind(device), mode_t(S_IFCHR));
    QCOMPARE(nodeKind(path), mode_t(S_IFLNK));
}

// Every value in a complete file overrides the design values passed in.
void TestSettings::loadMainFullFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, fullFile()));
    const MainSettings expected = fullFileSettings();
    const MainSettings loaded = Settings::loadMain(path, designSettings());
    QVERIFY(loaded.saveOnExit);
    QCOMPARE(loaded.info, true);
    QCOMPARE(geometryText(loaded.geometry), geometryText(expected.geometry));
    QCOMPARE(schemeText(loaded.colors), schemeText(expected.colors));
}

// Only lower-case "yes" switches loading on: "Yes", "YES", "yess", "yes;", empty text, "no", a
// missing line and a missing file all leave it off. Blanks and quotes around it are removed by the
// reader first, as loadMainListBackground shows.
void TestSettings::loadMainSwitchedOff_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("save"); // null: no "save" line
    QTest::newRow("no file") << false << QByteArray("yes");
    QTest::newRow("Yes") << true << QByteArray("Yes");
    QTest::newRow("YES") << true << QByteArray("YES");
    QTest::newRow("no") << true << QByteArray("no");
    QTest::newRow("empty") << true << QByteArray("");
    QTest::newRow("yess") << true << QByteArray("yess");
    QTest::newRow("yes;") << true << QByteArray("yes;");
    QTest::newRow("missing") << true << QByteArray();
}

// When loading is off, geometry and info come from the design values and the colours from start-up
// values, except the list font.
void TestSettings::loadMainSwitchedOff() {
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, save);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    if (fileExists)
        QVERIFY(writeFile(path, fullFile({{"save", save}})));

    const MainSettings design = designSettings();
    const MainSettings loaded = Settings::loadMain(path, design);
    QVERIFY(!loaded.saveOnExit);
    QCOMPARE(loaded.info, design.info);
    QCOMPARE(geometryText(loaded.geometry), geometryText(design.geometry));
    // Start-up colours, except the list font, which keeps its design colour.
    ColorScheme expected;
    expected.listFont = design.colors.listFont;
    QCOMPARE(schemeText(loaded.colors), schemeText(expected));

    // loadEditor follows the same switch: background and font keep the editor's design colours,
    // while line1 and line2 take 0x00E6E6E6 and 0x00DDDDDD, the same start-up values
    // saveMainOnNewFile writes.
    EditorColors editorDesign;
    editorDesign.gridBackground = 0x00010101;
    editorDesign.gridFont = 0x00020202;
    editorDesign.line1 = 0x00030303;
    editorDesign.line2 = 0x00040404;
    EditorColors editorExpected = editorDesign;
    editorExpected.line1 = 0x00E6E6E6;
    editorExpected.line2 = 0x00DDDDDD;
    QCOMPARE(editorText(Settings::loadEditor(path, editorDesign)), editorText(editorExpected));
}

// Each bad or missing window value falls back on its own: top "abc" gives the design top 100, the
// missing width gives 700, while left 20 and height 600 still come from the file. info "x" is no
// integer, so the design's true is kept.
void TestSettings::loadMainBadWindowValue() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, fullFile({{"top", "abc"}, {"width", QByteArray()}, {"info", "x"}})));
    MainSettings design = designSettings();
    design.info = true;
    const MainSettings loaded = Settings::loadMain(path, design);
    QVERIFY(loaded.saveOnExit);
    QCOMPARE(loaded.geometry.top, design.geometry.top);
    QCOMPARE(loaded.geometry.left, 20);
    QCOMPARE(loaded.geometry.width, design.geometry.width);
    QCOMPARE(loaded.geometry.height, 600);
    QCOMPARE(loaded.info, true);
    QCOMPARE(schemeText(loaded.colors), schemeText(fullFileSettings().colors));
}

void TestSettings::fitToScreens_data() {
    // Left, top, width, height: plain integers, as QRect would overflow at
    // the ends of their range.
    QTest::addColumn<QList<int>>("saved");
    QTest::addColumn<QList<int>>("fitted");
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // "taller" keeps the position and cuts the height to 1040, the primary work area's height;
    // "wider" cuts the width to 1920.
    QTest::newRow("fits") << QList<int>{60, 50, 900, 500} << QList<int>{60, 50, 900, 500};
    QTest::newRow("taller than the screen")
        << QList<int>{60, 50, 900, 99999999} << QList<int>{60, 50, 900, 1040};
    QTest::newRow("wider than the screen")
        << QList<int>{60, 50, 5000, 500} << QList<int>{60, 50, 1920, 500};
    QTest::newRow("largest sizes")
        << QList<int>{60, 50, kMax, kMax} << QList<int>{60, 50, 1920, 1040};
    // Width 300 and height -7 are both raised to the minimum size passed to fitToScreens, 850 by
    // 485.
    QTest::newRow("below the minimum")
        << QList<int>{60, 50, 300, -7} << QList<int>{60, 50, 850, 485};
    // Left 2000 lies on the second screen, which starts at x 1920, so the size is cut to that
    // screen's 1280 by 1024 and the position kept.
    QTest::newRow("on the second screen, larger than it")
        << QList<int>{2000, 100, 3000, 2000} << QList<int>{2000, 100, 1280, 1024};
    // A window on no screen is moved to 0,0 with its size kept.
    QTest::newRow("off every screen")
        << QList<int>{20000, -9000, 900, 500} << QList<int>{0, 0, 900, 500};
    QTest::newRow("at the end of the integer range")
        << QList<int>{kMax, kMax, kMax, kMax} << QList<int>{0, 0, 1920, 1040};
    QTest::newRow("at the start of the integer range")
        << QList<int>{kMin, kMin, kMax, kMax} << QList<int>{0, 0, 1920, 1040};
    // Left -50000 touches a screen only through its huge width; the result is 0,0 with width 1920,
    // so it does not count as lying on the primary screen.
    QTest::newRow("reaching a screen only while too wide")
        << QList<int>{-50000, 100, 99999999, 500} << QList<int>{0, 0, 1920, 500};
}

// A saved window is limited to the screen it lies on and brought back when
// it lies on none: a primary screen with a panel at the bottom and a second
// screen to its right.
void TestSettings::fitToScreens() {
    QFETCH(QList<int>, saved);
    QFETCH(QList<int>, fitted);
    // Each ScreenArea pairs a screen's full rectangle with its available area: the primary loses
    // 40 pixels at the bottom to a panel, while the second screen to the right has none.
    const std::vector<ScreenArea> screens = {
        {QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
        {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    // Rows are in left, top, width, height order and are placed into the named fields here.
    const auto geometry = [](const QList<int>& v) {
        WindowGeometry g;
        g.left = v[0];
        g.top = v[1];
        g.width = v[2];
        g.height = v[3];
        return g;
    };
    // QSize(850, 485) is the smallest size a fitted window may have.
    QCOMPARE(geometryText(Settings::fitToScreens(geometry(saved), QSize(850, 485), screens)),
             geometryText(geometry(fitted)));
}

// Each row writes red in a different form; blanks and quotes around both the save mark and the
// value are removed by the reader.
void TestSettings::loadMainListBackground_data() {
    QTest::addColumn<QByteArray>("save");
    QTest::addColumn<QByteArray>("listbg");
    QTest::newRow("clred") << QByteArray("yes") << QByteArray("clred");
    QTest::newRow("255") << QByteArray("yes") << QByteArray("255");
    QTest::newRow("$FF") << QByteArray("yes") << QByteArray("$FF");
    QTest::newRow("0xFF") << QByteArray("yes") << QByteArray("0xFF");
    QTest::newRow("x0FF") << QByteArray("yes") << QByteArray("x0FF");
    QTest::newRow("blanks around yes and value") << QByteArray("  yes\t") << QByteArray(" 255 ");
    QTest::newRow("quoted yes and value") << QByteArray("\"yes\"") << QByteArray("'clRed'");
}

// listbg is read with the same forms textToColor accepts, and the editor's grid background is
// taken from the same line.
void TestSettings::loadMainListBackground() {
    QFETCH(QByteArray, save);
    QFETCH(QByteArray, listbg);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, fullFile({{"save", save}, {"listbg", listbg}})));

    const MainSettings loaded = Settings::loadMain(path, designSettings());
    QVERIFY(loaded.saveOnExit);
    ColorScheme expected = fullFileSettings().colors;
    expected.listBackground = kRed;
    QCOMPARE(schemeText(loaded.colors), schemeText(expected));
    QCOMPARE(Settings::loadEditor(path, EditorColors()).gridBackground, kRed);

    // The next full write stores the name.
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    Settings::saveMain(copy, loaded);
    // The copy writes red as clRed whatever form the source file used.
    QVERIFY(readFile(copy).contains("\r\nlistbg=clRed\r\n"));
}

// Each unreadable colour falls back on its own: a missing hint, junk line1 and empty three-star
// rank take start-up values, the over-long font keeps the design list font, and every other colour
// still comes from the file.
void TestSettings::loadMainUnreadableColorKeepsStartUp() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(
        path,
        fullFile(
            {{"hint", QByteArray()}, {"line1", "junk"}, {"***", ""}, {"font", "$123456789"}})));
    const MainSettings design = designSettings();
    const MainSettings loaded = Settings::loadMain(path, design);
    QVERIFY(loaded.saveOnExit);
    QCOMPARE(geometryText(loaded.geometry), geometryText(fullFileSettings().geometry));

    ColorScheme expected = fullFileSettings().colors;
    const ColorScheme startup;
    expected.hint = startup.hint;
    expected.line1 = startup.line1;
    expected.rank[2] = startup.rank[2];
    expected.listFont = design.colors.listFont;
    QCOMPARE(schemeText(loaded.colors), schemeText(expected));

    EditorColors editorDesign;
    editorDesign.gridFont = 0x00020202;
    const EditorColors editor = Settings::loadEditor(path, editorDesign);
    // The editor's line1 falls back to start-up because the file's line1 is junk; line2 comes from
    // clGray, the font keeps the editor's design value, and the background comes from listbg.
    QCOMPARE(editor.line1, 0x00E6E6E6);
    QCOMPARE(editor.line2, 0x00808080);
    QCOMPARE(editor.gridFont, 0x00020202);
    QCOMPARE(editor.gridBackground, 0x00010203);
}

// The single font line sets both the list font and the editor's grid font; the editor's background
// and line colours come from listbg, line1 and line2.
void TestSettings::loadEditor() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QVERIFY(writeFile(path, fullFile({{"font", "clBlue"}})));

    const MainSettings main = Settings::loadMain(path, designSettings());
    QCOMPARE(main.colors.listFont, kBlue);

    EditorColors expected;
    expected.gridBackground = 0x00010203;
    expected.gridFont = kBlue;
    expected.line1 = 0x00C0C0C0;
    expected.line2 = 0x00808080;
    QCOMPARE(editorText(Settings::loadEditor(path, EditorColors())), editorText(expected));
}

// Each row is what default scheme and editor colours become after one slot gets colour c:
// Background and ListFont also change the editor, every other slot leaves it at its defaults.
void TestSettings::applyColor_data() {
    QTest::addColumn<Settings::ColorSlot>("slot");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::addColumn<EditorColors>("editor");

    constexpr ColorValue c = 0x00123456;
    using Settings::ColorSlot;
    // The change arguments are generic lambdas, so each row can pass a differently typed lambda.
    const auto row = [](const char* name, ColorSlot slot, auto changeScheme, auto changeEditor) {
        ColorScheme scheme;
        EditorColors editor;
        changeScheme(scheme);
        changeEditor(editor);
        QTest::newRow(name) << slot << scheme << editor;
    };
    const auto none = [](EditorColors&) {};
    row(
        "Background", ColorSlot::Background, [](ColorScheme& s) { s.listBackground = c; },
        [](EditorColors& e) { e.gridBackground = c; });
    row(
        "List Font", ColorSlot::ListFont, [](ColorScheme& s) { s.listFont = c; },
        [](EditorColors& e) { e.gridFont = c; });
    row(
        "Line 1", ColorSlot::Line1, [](ColorScheme& s) { s.line1 = c; }, none);
    row(
        "Line 2", ColorSlot::Line2, [](ColorScheme& s) { s.line2 = c; }, none);
    row(
        "Rate 1-2", ColorSlot::Rank12, [](ColorScheme& s) { s.rank[0] = c; }, none);
    row(
        "Rate 3-4", ColorSlot::Rank34, [](ColorScheme& s) { s.rank[1] = c; }, none);
    row(
        "Rate 5-6", ColorSlot::Rank56, [](ColorScheme& s) { s.rank[2] = c; }, none);
    row(
        "Rate 7-8", ColorSlot::Rank78, [](ColorScheme& s) { s.rank[3] = c; }, none);
    row(
        "Rate 9-10", ColorSlot::Rank910, [](ColorScheme& s) { s.rank[4] = c; }, none);
    row(
        "Info Hint", ColorSlot::InfoHint, [](ColorScheme& s) { s.hint = c; }, none);
    row(
        "Jeto Media", ColorSlot::Credit, [](ColorScheme& s) { s.credit = c; }, none);
}

// The same colour is applied to fresh defaults, so any field touched beyond the row's expectation
// shows in the compared text.
void TestSettings::applyColor() {
    QFETCH(Settings::ColorSlot, slot);
    QFETCH(ColorScheme, scheme);
    QFETCH(EditorColors, editor);
    ColorScheme actualScheme;
    EditorColors actualEditor;
    Settings::applyColor(slot, 0x00123456, actualScheme, actualEditor);
    QCOMPARE(schemeText(actualScheme), schemeText(scheme));
    QCOMPARE(editorText(actualEditor), editorText(editor));
}

void TestSettings::applyDefault() {
    ColorScheme scheme;
    EditorColors editor;
    using Settings::ColorSlot;
    // The loop assumes the slots are contiguous from Background to Credit; each gets a different
    // colour, 0x00101010 times one more than its value, for example 0x00303030 for value 2.
    for (int s = int(ColorSlot::Background); s <= int(ColorSlot::Credit); ++s)
        Settings::applyColor(ColorSlot(s), 0x00101010 * (s + 1), scheme, editor);
    // No slot sets the editor's line colours, so they are set by hand to show applyDefault leaves
    // them alone.
    editor.line1 = 0x00070707;
    editor.line2 = 0x00080808;
    const EditorColors before = editor;
    QVERIFY(schemeText(scheme) != schemeText(ColorScheme()));

    // The scheme returns to start-up values and the editor font to kWindowText, while the editor's
    // background and line colours keep what they had.
    Settings::applyDefault(scheme, editor);
    QCOMPARE(schemeText(scheme), schemeText(ColorScheme()));
    QCOMPARE(scheme.listFont, kWindowText);
    QCOMPARE(scheme.listBackground, 0x00F5F5F5);
    QCOMPARE(editor.gridFont, kWindowText);
    QCOMPARE(editor.gridBackground, before.gridBackground);
    QCOMPARE(editor.line1, 0x00070707);
    QCOMPARE(editor.line2, 0x00080808);
}

// ---- Where the settings live -------------------------------------------------

void TestSettings::configDirectoryRule_data() {
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expected");

    const QString program = QStringLiteral("/opt/tellavo");
    QTest::newRow("writable program directory") << true << QStringLiteral("/xdg") << program + u'/';
    QTest::newRow("writable, no configuration home") << true << QString() << program + u'/';
    QTest::newRow("read-only, XDG_CONFIG_HOME set")
        << false << QStringLiteral("/xdg") << QStringLiteral("/xdg/tellavo/");
    QTest::newRow("read-only, XDG_CONFIG_HOME with separator")
        << false << QStringLiteral("/xdg/") << QStringLiteral("/xdg/tellavo/");
    QTest::newRow("read-only, XDG_CONFIG_HOME unset")
        << false << QString() << QStringLiteral("/home/ann/.config/tellavo/");
    QTest::newRow("read-only, XDG_CONFIG_HOME relative")
        << false << QStringLiteral("xdg") << QStringLiteral("/home/ann/.config/tellavo/");
}

// The writable test is injected, so the rule is checked without touching the disk, and every
// folder it is asked about is recorded.
void TestSettings::configDirectoryRule() {
    QFETCH(bool, programWritable);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expected);

    QStringList asked;
    const auto writable = [&](const QString& directory) {
        asked << directory;
        return programWritable;
    };
    QCOMPARE(ConfigDirectory::choose(QStringLiteral("/opt/tellavo"), xdgConfigHome,
                                     QStringLiteral("/home/ann"), writable),
             expected);
    // Only the program directory is tested; the per-user folder is used as it is.
    QCOMPARE(asked, QStringList{QStringLiteral("/opt/tellavo")});
}

// The scope guard restores XDG_CONFIG_HOME and HOME on every exit, including an early return from
// a failed QVERIFY, so later tests see the original environment.
void TestSettings::configDirectoryCreatedForInstalledCopy() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        if (hadXdg)
            qputenv("XDG_CONFIG_HOME", oldXdg);
        else
            qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", oldHome);
    });
    const QString program = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkdir(program));
    // Treating the program folder as read-only forces the per-user folder.
    const auto readOnly = [](const QString&) { return false; };
    const auto groupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                               QFileDevice::WriteOther | QFileDevice::ExeOther;

    // A configuration home that does not exist yet is made, parents too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("xdg/nested"))));
    const QString fromXdg = ConfigDirectory::forProgram(program, readOnly);
    QCOMPARE(fromXdg, root.filePath(QStringLiteral("xdg/nested/tellavo/")));
    QVERIFY(QFileInfo(fromXdg).isDir());
    // The created folder has no permissions for group or others.
    QCOMPARE(QFileInfo(fromXdg).permissions() & groupOrOthers, QFileDevice::Permissions());
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("xdg"))).isDir());

    // Without XDG_CONFIG_HOME: ~/.config/tellavo/, where the settings are then
    // written like anywhere else.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    const QString fromHome = ConfigDirectory::forProgram(program, readOnly);
    QCOMPARE(fromHome, root.filePath(QStringLiteral("home/.config/tellavo/")));
    MainSettings settings;
    settings.saveOnExit = true;
    // Saving to, then loading from, the created folder shows it is usable like any other.
    Settings::saveMain(fromHome + QLatin1String(Settings::kFileName), settings);
    QCOMPARE(Settings::loadMain(fromHome + QLatin1String(Settings::kFileName), MainSettings())
                 .saveOnExit,
             true);

    // A writable program directory is used as it is, and nothing is made
    // elsewhere.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("unused"))));
    // With the default writable test, the temporary program folder is writable, so it is returned
    // and the XDG folder is never created.
    QCOMPARE(ConfigDirectory::forProgram(program), program + u'/');
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("unused"))));
}

// isWritable is true for a writable folder and false for a plain file and a missing path.
void TestSettings::configDirectoryWritableTest() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString file = root.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(file, "x"));
    QVERIFY(ConfigDirectory::isWritable(root.path()));
    QVERIFY(!ConfigDirectory::isWritable(file));
    QVERIFY(!ConfigDirectory::isWritable(root.filePath(QStringLiteral("missing"))));

    // Root may write anywhere but on a read-only mount, so an installed copy's
    // folder is played by a read-only bind mount of a temporary folder.
    const QString mounted = root.filePath(QStringLiteral("mounted"));
    QVERIFY(QDir().mkdir(mounted));
    const QByteArray path = QFile::encodeName(mounted);
    // Bind mounts need privileges, so where the mount is refused the test stops here after the
    // three checks above.
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("a bind mount was refused (%1); the read-only case "
                                        "is covered by the injected write test only")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    // The guard is set up only once the mount has succeeded, so a refused remount still leaves the
    // bind mount detached when QSKIP returns.
    const auto unmount = qScopeGuard([&] { ::umount2(path.constData(), MNT_DETACH); });
    if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        QSKIP("remounting the bind mount read-only was refused");
    QVERIFY(!ConfigDirectory::isWritable(mounted));
    // With the default writable test, a read-only program folder leads to the absolute XDG folder.
    QCOMPARE(ConfigDirectory::choose(mounted, QStringLiteral("/xdg"), QStringLiteral("/home/ann")),
             QStringLiteral("/xdg/tellavo/"));
}

// The tests need no GUI application object; the moc include is required because TestSettings, a
// Q_OBJECT class, is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
