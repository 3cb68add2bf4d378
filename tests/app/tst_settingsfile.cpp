// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsfile.h"
#include "testfiles.h"
#include "volumes.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kumi;
using kumi::test::cp932;

// Each test pairs a _data function, which fills named columns row by row, with a test function
// that QTest runs once per row, fetching those columns by name.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void parsesFields_data();
    void parsesFields();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void writesTheOneLineFormAndReadsItBack();
    void settingNumberRoundsHalvesToEven_data();
    void settingNumberRoundsHalvesToEven();
    void failedWriteLeavesTheOldFileWhole();
    void aFullVolumeLeavesTheOldFileWhole();
    void labelsWithQuotesReadBackAfterWriting_data();
    void labelsWithQuotesReadBackAfterWriting();
    void labelsNoFieldCanHoldAreNeverWritten_data();
    void labelsNoFieldCanHoldAreNeverWritten();
};

void TestSettingsFile::parsesFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("firstLabel");

    // The five values in file order, as every well-formed sample in this table must yield them.
    const QList<int> defaults{720, 120, 350, 0, -280};
    // Labels keep the full-width semicolon that ends them, so the expected first label includes
    // it.
    QTest::newRow("one line, quoted, with labels")
        << cp932(
               "\"上余白；720\",\"横間隔；120\",\"縦間隔；350\",\"見出横；0\",\"見出高；-280\"\r\n")
        << defaults << cp932("上余白；");
    QTest::newRow("five lines, unquoted")
        << cp932("上余白；720\r\n横間隔；120\r\n縦間隔；350\r\n見出横；0\r\n見出高；-280\r\n")
        << defaults << cp932("上余白；");
    // Commas and line ends may be mixed as field separators, a lone LF ends a line, spaces around
    // a number are ignored, and a field with no label gives an empty label.
    QTest::newRow("bare numbers, LF only, spaces around")
        << QByteArray(" 720 ,120\n350\n 0 , -280") << defaults << QByteArray();
    // Halves go to the even neighbour: 720.5 gives 720, 120.5 gives 120, 349.5 gives 350.
    QTest::newRow("fraction rounds half to even")
        << QByteArray("720.5,120.5,349.5,0,-280") << QList<int>{720, 120, 350, 0, -280}
        << QByteArray();
    // The separator must be found by whole characters, so a label whose last character shares
    // bytes with the separator comes back unsplit.
    QTest::newRow("label ending in a byte that looks like a semicolon's first half")
        << cp932("\"ソ；720\",120,350,0,-280") << defaults << cp932("ソ；");
    // Both ends of the int16_t range are accepted; 40000 in the refusal table is not.
    QTest::newRow("16-bit limits")
        << QByteArray("32767,-32768,0,0,0") << QList<int>{32767, -32768, 0, 0, 0} << QByteArray();
}

void TestSettingsFile::parsesFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, firstLabel);
    const auto settings = parseSettings(bytes);
    QVERIFY(settings);
    // Values come back as int16_t and are widened to int to compare with the table; only the first
    // label is checked.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(int(settings->values[k]), values[k]);
    QCOMPARE(settings->labels[0], firstLabel);
}

void TestSettingsFile::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row must make parseSettings return no value: too few fields, a doubled separator, a
    // value past int16_t, a label with nothing after it, no digits, or exponent notation.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("four fields") << QByteArray("720,120,350,0\r\n");
    QTest::newRow("a field with two semicolons") << cp932("\"上余白；；720\",120,350,0,-280");
    QTest::newRow("beyond 16 bits") << QByteArray("40000,120,350,0,-280");
    QTest::newRow("empty number part") << cp932("\"上余白；\",120,350,0,-280");
    QTest::newRow("no number") << QByteArray("abc,120,350,0,-280");
    QTest::newRow("exponent is no plain number") << QByteArray("7e2,120,350,0,-280");
}

void TestSettingsFile::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!parseSettings(bytes));
}

void TestSettingsFile::writesTheOneLineFormAndReadsItBack()
{
    LayoutSettings settings;
    settings.values = {900, 80, 450, 50, -320};
    // The empty second label writes its field as a quoted bare number, "80" in the expected line.
    settings.labels = {cp932("上余白；"), QByteArray(), cp932("縦間隔；"), cp932("横位置；"),
                       cp932("高位置；")};
    // The output is one CRLF-ended line with every field in double quotes, label first and number
    // after.
    const QByteArray line = formatSettings(settings);
    QCOMPARE(line,
             cp932("\"上余白；900\",\"80\",\"縦間隔；450\",\"横位置；50\",\"高位置；-320\"\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bsize01.INI"));
    QVERIFY(writeSettingsFile(path, settings));
    const auto back = readSettingsFile(path);
    QVERIFY(back);
    QCOMPARE(*back, settings);
    // Writing what was read back must reproduce the first line byte for byte, so repeated saves
    // never drift.
    QVERIFY(writeSettingsFile(path, *back));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), line);
}

void TestSettingsFile::settingNumberRoundsHalvesToEven_data()
{
    QTest::addColumn<QString>("text");
    // -99999 lies outside int16_t and marks a row where settingNumber must return no value.
    QTest::addColumn<int>("expected"); // -99999: refused
    QTest::newRow("plain") << "720" << 720;
    QTest::newRow("spaces and sign") << "  -280 " << -280;
    QTest::newRow("plus sign") << "+50" << 50;
    QTest::newRow("half down to even") << "2.5" << 2;
    QTest::newRow("half up to even") << "3.5" << 4;
    QTest::newRow("negative half") << "-2.5" << -2;
    QTest::newRow("32767.4") << "32767.4" << 32767;
    // 32767.5 rounds to 32768, one past int16_t, so it is refused rather than clamped.
    QTest::newRow("32767.5 leaves the range") << "32767.5" << -99999;
    QTest::newRow("letters") << "abc" << -99999;
    QTest::newRow("empty") << "" << -99999;
    // As a Japanese input method types them into the dialog's boxes.
    QTest::newRow("full-width digits") << "７２０" << 720;
    // The full-width minus counts as a sign, as the ASCII one does.
    QTest::newRow("full-width minus") << "－２８０" << -280;
    QTest::newRow("full-width letters") << "ＡＢ" << -99999;
}

void TestSettingsFile::settingNumberRoundsHalvesToEven()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto value = settingNumber(text);
    if (expected == -99999)
        QVERIFY(!value);
    else
        QCOMPARE(int(value.value_or(-1)), expected);
}

void TestSettingsFile::failedWriteLeavesTheOldFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bsize01.INI"));
    LayoutSettings old;
    old.values = {720, 120, 350, 0, -280};
    QVERIFY(writeSettingsFile(path, old));
    // Only read and enter rights are left on the folder, so a new file cannot be made there;
    // rights are given back before any check so the temporary folder can still be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    LayoutSettings changed = old;
    changed.values[0] = 1500;
    const bool written = writeSettingsFile(path, changed);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A user who can write anyway, such as root, makes this case untestable rather than failed.
    if (written)
        QSKIP("running as a user who may write into read-only folders");
    // 720 is the old value; finding it shows the failed write did not truncate or replace the
    // file.
    QCOMPARE(readSettingsFile(path)->values[0], std::int16_t(720));
}

void TestSettingsFile::aFullVolumeLeavesTheOldFileWhole()
{
    // A 64 KiB tmpfs; where it cannot be mounted the test is skipped with the reason given.
    const auto volume = test::MountedVolume::smallTmpfs(64 * 1024);
    if (!volume->mounted())
        QSKIP(qPrintable(volume->skipReason()));
    const QString path = volume->filePath(QStringLiteral("bsize01.INI"));
    LayoutSettings old;
    old.values = {720, 120, 350, 0, -280};
    QVERIFY(writeSettingsFile(path, old));
    const QByteArray before = test::fileBytes(path);
    // The filler takes the remaining space, so the new content cannot be stored.
    test::fillVolume(volume->path());
    LayoutSettings changed = old;
    changed.values[0] = 1500;

    QVERIFY(!writeSettingsFile(path, changed));

    // The old bytes are intact and only the settings file and the filler remain, so a failed write
    // leaves no partial or temporary file.
    QCOMPARE(test::fileBytes(path), before);
    QCOMPARE(test::folderEntries(volume->path()),
             (QStringList{QStringLiteral("bsize01.INI"), QStringLiteral("filler")}));
}

void TestSettingsFile::labelsWithQuotesReadBackAfterWriting_data()
{
    // A bare field may hold a quote after its first character; a quoted one cannot.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a quote inside a label, five lines")
        << cp932("上\"余白；720\r\n横間隔；120\r\n縦間隔；350\r\n見出横；0\r\n見出高；-280\r\n");
    QTest::newRow("a quote before the semicolon, one line")
        << cp932("\"上余白；720\",横間隔\"；120,\"縦間隔；350\",0,-280\r\n");
    // Quotes at the end, doubled and in the middle of labels, all in bare fields on LF-ended
    // lines.
    QTest::newRow("quotes in every label") << cp932("a\"；1\nb\"\"；2\nc\"d；3\ne\"；4\nf\"；5\n");
}

void TestSettingsFile::labelsWithQuotesReadBackAfterWriting()
{
    QFETCH(QByteArray, bytes);
    const auto settings = parseSettings(bytes);
    QVERIFY(settings);
    // At least one label must hold a quote, or the row would prove nothing about quoting.
    QVERIFY(std::any_of(settings->labels.begin(), settings->labels.end(),
                        [](const QByteArray& label) { return label.contains('"'); }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bsize01.INI"));

    // The writer must pick, per field, a form the reader parses back to the same label; the
    // comparison covers labels and values.
    QVERIFY(writeSettingsFile(path, *settings));

    const auto back = readSettingsFile(path);
    QVERIFY(back);
    QCOMPARE(*back, *settings);
}

void TestSettingsFile::labelsNoFieldCanHoldAreNeverWritten_data()
{
    QTest::addColumn<QByteArray>("label");
    // Each label here can be stored neither bare nor quoted, or carries a second separator the
    // reader refuses.
    QTest::newRow("a quote and a comma") << cp932("上\"余,白；");
    QTest::newRow("a quote and a line end") << cp932("上\"余\r\n白；");
    QTest::newRow("starting with a quote") << cp932("\"上余白；");
    QTest::newRow("a quote after a leading space") << cp932(" a\"；");
    QTest::newRow("a second semicolon") << cp932("上余白；；");
}

void TestSettingsFile::labelsNoFieldCanHoldAreNeverWritten()
{
    QFETCH(QByteArray, label);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bsize01.INI"));
    LayoutSettings old;
    old.values = {720, 120, 350, 0, -280};
    QVERIFY(writeSettingsFile(path, old));
    LayoutSettings changed = old;
    changed.values[0] = 1500;
    changed.labels[0] = label;

    // The write is refused outright rather than leaving a file that the reader would then reject.
    QVERIFY(!writeSettingsFile(path, changed));

    // The earlier file stays, and the next start reads it.
    const auto back = readSettingsFile(path);
    QVERIFY(back);
    QCOMPARE(*back, old);
}

// Only a QCoreApplication is made, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
