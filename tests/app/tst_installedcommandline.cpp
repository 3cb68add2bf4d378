// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as a person meets it after installing the package: the installed
// program run from a folder of photos, with a user's settings folder that is still empty.

#include "app/settingsfile.h"
#include "export/sheetfile.h"
#include "testutils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace kumi;

namespace {

using Run = test::ProcessRun;

// The program's install tree, laid by `cmake --install` under DESTDIR as a package lays it.
struct Installed
{
    QTemporaryDir destdir;
    QString program = destdir.filePath(QStringLiteral("usr/bin/kumishashin"));
    QString shipped = destdir.filePath(QStringLiteral("usr/share/kumishashin/bsize01.INI"));

    bool install()
    {
        QProcess cmake;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), destdir.path());
        cmake.setProcessEnvironment(environment);
        cmake.start(QStringLiteral(KUMI_CMAKE_COMMAND),
                    {QStringLiteral("--install"), QStringLiteral(KUMI_BUILD_DIR),
                     QStringLiteral("--prefix"), QStringLiteral("/usr")});
        return cmake.waitForFinished(300000) && cmake.exitCode() == 0 &&
               QFileInfo(program).isExecutable() && QFileInfo(shipped).isFile();
    }
};

// A person's home: a folder of photos named in Japanese, and a settings folder that is
// empty (XDG_CONFIG_HOME points at it).
struct Home
{
    QTemporaryDir dir;
    QString photos = dir.filePath(QStringLiteral("写真"));
    QString config = dir.filePath(QStringLiteral("config"));
    QString trip = dir.filePath(QStringLiteral("写真/旅行"));

    Home()
    {
        QDir().mkpath(trip);
        QDir().mkpath(config);
        test::writePicture(trip, QStringLiteral("a.jpg"), {400, 300});
        test::writePicture(trip, QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
        test::writePicture(trip, QStringLiteral("c.jpg"), {400, 300}, Qt::darkRed);
    }
    QString userSettings() const { return config + QStringLiteral("/kumishashin/bsize01.INI"); }
    QString photo(const QString& name) const { return QDir(photos).filePath(name); }
};

} // namespace

class TestInstalledCommandLine : public QObject
{
    Q_OBJECT

    Installed m_installed;

    // Runs the installed program in the photos folder, as `cd ~/写真; kumishashin ...`.
    Run run(const Home& home, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.config);
        environment.insert(QStringLiteral("HOME"), home.dir.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return test::runProcess(m_installed.program, home.photos, arguments, environment);
    }

    // The sheet made of the trip's photos with `options`, kept as a sheet file.
    std::optional<KeptSheet> keptSheet(const Home& home, const QStringList& options)
    {
        const Run made =
            run(home, QStringList{QStringLiteral("--sheet"), QStringLiteral("旅行"),
                                  QStringLiteral("--output"), QStringLiteral("旅行.kumi")} +
                          options);
        if (made.status != 0) {
            qWarning("%s", qPrintable(made.err));
            return std::nullopt;
        }
        return readSheetFile(home.photo(QStringLiteral("旅行.kumi")));
    }

private slots:
    void initTestCase() { QVERIFY(m_installed.install()); }

    // The README's example, from the photos folder: the user's settings file is seeded from
    // the shipped default as the windows would seed it, and the sheet is made.
    void makesTheSheetFromAnyFolder()
    {
        Home home;
        const Run made = run(home, {"--sheet", "旅行", "--output", "旅行.jpg"});
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QVERIFY(!QImage(home.photo(QStringLiteral("旅行.jpg"))).isNull());
        QCOMPARE(test::fileBytes(home.userSettings()), test::fileBytes(m_installed.shipped));
        // The user's own settings are the ones read, once they are there.
        LayoutSettings mine;
        mine.values = {1440, 600, 350, 0, -280};
        QVERIFY(writeSettingsFile(home.userSettings(), mine));
        const auto kept = keptSheet(home, {});
        QVERIFY(kept);
        QCOMPARE(kept->layout.settings, mine.values);
        QCOMPARE(kept->pictures[0].place.top(), 1440.0);
    }

    // The album title shows only when --title asks for it, whatever the captions.
    void titleOnlyWhenGiven_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QStringList{} << false << "";
        QTest::newRow("captions by name") << QStringList{"--captions", "name"} << false << "";
        QTest::newRow("captions by date") << QStringList{"--captions", "date"} << false << "";
        QTest::newRow("a title") << QStringList{"--title", "夏の旅"} << true << "夏の旅";
        QTest::newRow("a title and names")
            << QStringList{"--captions", "name", "--title", "夏の旅"} << true << "夏の旅";
    }
    void titleOnlyWhenGiven()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        Home home;
        const auto kept = keptSheet(home, options);
        QVERIFY(kept);
        QCOMPARE(kept->title.shown, shown);
        if (shown)
            QCOMPARE(kept->title.text, text);
        QCOMPARE(kept->pictures.size(), size_t(3));
        QCOMPARE(kept->pictures[0].caption.has_value(), options.contains("--captions"));
    }

    // --size in twips (as the size boxes), in pixels at 96 dpi, or in millimetres: the slot
    // takes the height given and the photo's proportions (4:3 here).
    void sizeForms_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("height"); // twips
        QTest::addColumn<bool>("noted");
        QTest::newRow("twips") << "4800x3600" << 3600.0 << false;
        QTest::newRow("pixels") << "320x240px" << 3600.0 << false;
        QTest::newRow("pixels, capitals") << "160X120PX" << 1800.0 << false;
        QTest::newRow("millimetres") << "85x63.75mm" << 3614.0 << false;
        QTest::newRow("the smallest") << "16x16px" << 240.0 << false;
        // Twips that were meant as pixels: made, and said what they mean.
        QTest::newRow("twips meant as pixels") << "320x240" << 240.0 << true;
    }
    void sizeForms()
    {
        QFETCH(QString, size);
        QFETCH(double, height);
        QFETCH(bool, noted);
        Home home;
        const Run made = run(home, {"--sheet", "旅行", "--output", "旅行.kumi", "--size", size});
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QCOMPARE(made.err.contains(QStringLiteral("15 twip = 1 ピクセル")), noted);
        if (noted)
            QVERIFY2(made.err.contains(QStringLiteral("幅 21.33 × 高さ 16 ピクセル")) &&
                         made.err.contains(QStringLiteral("320x240px")),
                     qPrintable(made.err));
        const auto kept = readSheetFile(home.photo(QStringLiteral("旅行.kumi")));
        QVERIFY(kept);
        const QSizeF slot = kept->pictures[0].place.size();
        QCOMPARE(slot.height(), height);
        QVERIFY2(qAbs(slot.width() - height * 4 / 3) < 2,
                 qPrintable(QString::number(slot.width())));
    }

    // A slot smaller than 16 pixels on either side is refused, saying what the numbers mean,
    // and nothing is written.
    void tinySlotsRefused_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("pixels");
        QTest::newRow("twips meant as pixels") << "160x120"
                                               << "幅 10.67 × 高さ 8 ピクセル";
        QTest::newRow("narrow") << "15x100px"
                                << "幅 15 × 高さ 100 ピクセル";
        QTest::newRow("low") << "100x4mm"
                             << "高さ 15.13 ピクセル";
    }
    void tinySlotsRefused()
    {
        QFETCH(QString, size);
        QFETCH(QString, pixels);
        Home home;
        const Run refused = run(home, {"--sheet", "旅行", "--output", "旅行.png", "--size", size});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(pixels), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("15 twip = 1 ピクセル")),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("320x240px")), qPrintable(refused.err));
        QVERIFY(!QFileInfo::exists(home.photo(QStringLiteral("旅行.png"))));
    }

    // Without a display the windows say so, and how to try the program anyway, in place of
    // Qt's note on its platform plugins; the command line goes on without one.
    void withoutADisplay()
    {
        Home home;
        QProcess process;
        process.setWorkingDirectory(home.photos);
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            bare.remove(QString::fromLatin1(name));
        bare.insert(QStringLiteral("XDG_CONFIG_HOME"), home.config);
        process.setProcessEnvironment(bare);
        process.start(m_installed.program, QStringList());
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 1);
        const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral("画面")) && lines[0].contains("xvfb-run"),
                 qPrintable(err));
        QVERIFY2(lines[1].startsWith(QStringLiteral("No display")) && lines[1].contains("--sheet"),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Reinstalling")), qPrintable(err));

        process.start(m_installed.program, {"--sheet", "旅行", "--output", "旅行.png"});
        QVERIFY(process.waitForFinished(300000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QImage(home.photo(QStringLiteral("旅行.png"))).isNull());
    }

    // A settings file named with --settings that cannot be used is named in the message.
    void settingsFileNamed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("damaged") << QByteArray("\"top\",\"gap\"\r\n");
    }
    void settingsFileNamed()
    {
        QFETCH(QByteArray, content);
        Home home;
        const QString given = home.photo(QStringLiteral("私の設定.ini"));
        if (!content.isEmpty())
            QVERIFY(test::writeFileBytes(given, content));
        const Run refused =
            run(home, {"--sheet", "旅行", "--output", "旅行.png", "--settings", "私の設定.ini"});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(QDir::toNativeSeparators(given)), qPrintable(refused.err));
        QVERIFY2(!refused.err.contains(QStringLiteral("bsize01.INI")), qPrintable(refused.err));
        QVERIFY(!QFileInfo::exists(home.photo(QStringLiteral("旅行.png"))));
    }
};

QTEST_MAIN(TestInstalledCommandLine)
#include "tst_installedcommandline.moc"
