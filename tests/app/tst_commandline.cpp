// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/form1.h"
#include "app/settingsfile.h"
#include "export/sheetdocument.h"
#include "export/sheetfile.h"
#include "hostilefiles.h"
#include "layout/captiontext.h"
#include "layout/layoutstep.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "sheet/sheetrenderer.h"
#include "testutils.h"
#include "toolkit/formwindow.h"
#include "toolkit/geometry.h"
#include "toolkit/label.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kumi;

namespace {

using Run = test::ProcessRun;

// Runs the program itself in `folder` (which holds the default settings file).
// `wrapper`, when given, is run in its place: a program and its arguments.
Run runProgramIn(const QString& folder, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 const QStringList& wrapper = {})
{
    // With a wrapper, its first word is run and the rest are its arguments; `arguments` is then
    // dropped, so the wrapper's own words must carry the program's command line, as the terminal
    // test's do.
    if (wrapper.isEmpty())
        return test::runProcess(QStringLiteral(KUMI_PROGRAM), folder, arguments, environment);
    return test::runProcess(wrapper.first(), folder, wrapper.mid(1), environment);
}

// A folder with four pictures, a file that is no picture, and the settings file.
struct BatchFolder
{
    // home is where the program runs and writes; pictures holds only the inputs, so a folder given
    // as --sheet never contains the outputs.
    QTemporaryDir home;
    QTemporaryDir pictures;
    BatchFolder()
    {
        test::writeDefaultSettings(home.path());
        // The pictures are 3:4, 4:3, 5:3 and 2:3, which the row arithmetic in justifiedRows rests
        // on; b.jpg is written first, so the folder's write order differs from name order.
        test::writePicture(pictures.path(), QStringLiteral("b.jpg"), {300, 400}, Qt::darkGreen);
        test::writePicture(pictures.path(), QStringLiteral("a.jpg"), {400, 300});
        test::writePicture(pictures.path(), QStringLiteral("c.bmp"), {500, 300}, Qt::darkRed);
        test::writePicture(pictures.path(), QStringLiteral("d.jpg"), {200, 300}, Qt::darkCyan);
        // These bytes make no picture, and several tests expect this file named on standard error
        // and skipped.
        QFile broken(pictures.filePath(QStringLiteral("broken.jpg")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("\xFF\xD8\xFF\xE0 not a picture");
    }
    // Outputs sit in home beside the settings file, so the listing checks in failuresLeaveNoOutput
    // see them.
    QString out(const QString& name) const { return home.filePath(name); }
    // Running in home makes the default settings file written there the one the program finds.
    Run run(const QStringList& arguments) const { return runProgramIn(home.path(), arguments); }
};

// What the windows make of the same folder with the given menu items chosen.
QImage windowsSheet(const QString& folder, const QStringList& items, const QString& title = {})
{
    // Builds the same sheet through the window code, for an exact pixel comparison with what the
    // command line wrote.
    test::ProgramFixture p;
    // A failure to choose is recorded by the test already.
    for (const QString& item : items)
        p.choose(item);
    if (!title.isEmpty()) {
        // When a title is given, item 1 of the al11 group is checked and the text set before the
        // files are laid.
        p.form1().menuGroup(QStringLiteral("al11")).check(1);
        p.program().sheet().setTitleText(title);
    }
    // The folder's five files are listed in name order, broken.jpg among them, as the command line
    // meets them.
    test::layFiles(p.program(), folder,
                   {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("broken.jpg"),
                    QStringLiteral("c.bmp"), QStringLiteral("d.jpg")});
    // The command line shows the title only when one is given.
    p.program().sheet().setTitleShown(!title.isEmpty());
    // The band from 0 to 1 << 20, that is 1048576, is rendered; the comparison with the written
    // file needs it to take in the whole sheet.
    return SheetRenderer(p.program().sheet()).renderBand(0, 1 << 20);
}

// A program started with the windows as the command line `arguments` ask, from `folder`
// (which holds the settings file), its messages answered by the test, once the sheet file
// it names has been opened.
std::unique_ptr<test::StartedProgram> startWindowsWith(const QString& folder,
                                                       const QStringList& arguments)
{
    // Only a command line that parses as Windows starts anything; every other action gives an
    // empty pointer, which the callers' QVERIFY fails on.
    const CommandLine line = parseCommandLine(arguments);
    if (line.action != CommandLine::Action::Windows)
        return {};
    // The windows start with the sheet name the parser took from the command line, the way the
    // program's own start receives it.
    auto started = test::startProgramFrom(folder, folder, [&line](Program& program) {
        return startWindows(program, line.sheetToOpen);
    });
    // The wait runs only when a program was made, so a start that failed is left for the test's
    // own checks.
    if (started && started->program)
        test::waitForComposer(*started->program);
    return started;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parsing_data()
    {
        // Each row gives the arguments, the action expected and a space-joined summary of what was
        // parsed, built in parsing() from the fields the action fills.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("seen");
        using A = CommandLine::Action;
        // With no arguments the windows open with no sheet; a bare .kumi name is a sheet to open,
        // while a bare picture name is an error.
        QTest::newRow("nothing") << QStringList{} << int(A::Windows) << "";
        QTest::newRow("a sheet file") << QStringList{"x.kumi"} << int(A::Windows) << "x.kumi";
        QTest::newRow("a picture") << QStringList{"x.jpg"} << int(A::Error) << "";
        // --help gives Help even after other options.
        QTest::newRow("help") << QStringList{"--sheet", "a", "--help"} << int(A::Help) << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << "";
        // The output's extension chooses the format whatever its case: o.PNG gives png, and .JFIF
        // and .jpe below give jpeg.
        QTest::newRow("batch") << QStringList{"--sheet", "f", "--output", "o.PNG"} << int(A::Batch)
                               << "f o.PNG png";
        // The summary reads: sheet, output, format, the two sides of --size, captions item 3 for
        // date, the title, width rule 2 for 1.5, spacing 1 for equal, quality 55 and the settings
        // file.
        QTest::newRow("every option")
            << QStringList{"--sheet",    "f",     "--output",  "o.jpg", "--size",     "2000x1500",
                           "--captions", "date",  "--title",   "夏",    "--width",    "1.5",
                           "--spacing",  "equal", "--quality", "55",    "--settings", "s.ini"}
            << int(A::Batch) << "f o.jpg jpeg 2000 1500 3 夏 2 1 55 s.ini";
        // A sheet with no --output is an error, not a window start.
        QTest::newRow("no output") << QStringList{"--sheet", "f"} << int(A::Error) << "";
        QTest::newRow("unknown format")
            << QStringList{"--sheet", "f", "--output", "o.tif"} << int(A::Error) << "";
        QTest::newRow("unknown option")
            << QStringList{"--sheet", "f", "--output", "o.png", "-x"} << int(A::Error) << "";
        QTest::newRow("value missing")
            << QStringList{"--sheet", "f", "--output"} << int(A::Error) << "";
        // A size with a zero side is refused.
        QTest::newRow("bad size") << QStringList{"--sheet", "f",      "--output",
                                                 "o.png",   "--size", "0x100"}
                                  << int(A::Error) << "";
        // Exposure captions are item 9; "fit" shows only because no template is given, and "taken"
        // comes from --order.
        QTest::newRow("captions from the photo, in the order taken")
            << QStringList{"--sheet",  "f",       "--output", "o.JFIF",       "--captions",
                           "exposure", "--order", "taken",    "--caption-fit"}
            << int(A::Batch) << "f o.JFIF jpeg 9 fit taken";
        // No captions item is given, so the summary shows "-" and then the template itself.
        QTest::newRow("a template alone")
            << QStringList{"--sheet", "f", "--output", "o.jpe", "--caption-format", "{camera}"}
            << int(A::Batch) << "f o.jpe jpeg - {camera}";
        QTest::newRow("bad order")
            << QStringList{"--sheet", "f", "--output", "o.png", "--order", "date"} << int(A::Error)
            << "";
        // A "-" given as the captions item is refused.
        QTest::newRow("captions item 6 has no name")
            << QStringList{"--sheet", "f", "--output", "o.png", "--captions", "-"} << int(A::Error)
            << "";
        QTest::newRow("bad captions")
            << QStringList{"--sheet", "f", "--output", "o.png", "--captions", "title"}
            << int(A::Error) << "";
        // A width of 4 is refused, while 1.5 and 2 pass in other rows.
        QTest::newRow("bad width")
            << QStringList{"--sheet", "f", "--output", "o.png", "--width", "4"} << int(A::Error)
            << "";
        // Quality above 100 is refused.
        QTest::newRow("bad quality")
            << QStringList{"--sheet", "f", "--output", "o.jpg", "--quality", "101"} << int(A::Error)
            << "";
    }

    void parsing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, seen);
        const CommandLine line = parseCommandLine(arguments);
        QCOMPARE(int(line.action), action);
        // The error text is filled exactly when the action is Error.
        QCOMPARE(line.error.isEmpty(), action != int(CommandLine::Action::Error));
        if (action == int(CommandLine::Action::Windows))
            QCOMPARE(line.sheetToOpen, seen);
        if (action != int(CommandLine::Action::Batch))
            return;
        const BatchOptions& o = line.batch;
        // The summary indexes this list by the format enum's value, so the list must follow the
        // enum's order.
        const QStringList formats{"bmp", "jpeg", "png", "pdf", "kumi"};
        QStringList got{o.sheet, o.output, formats[int(o.format)]};
        // A filled width means --size was given; that branch dereferences captions, title,
        // widthRule and spacing, all of which the "every option" row sets. Rows with captions or a
        // template get the short form, and the rest only sheet, output and format.
        if (!o.width.isEmpty())
            got << o.width << o.height << QString::number(*o.captions) << *o.title
                << QString::number(*o.widthRule) << QString::number(*o.spacing)
                << QString::number(o.quality) << o.settings;
        else if (o.captions || o.captionFormat)
            got << (o.captions ? QString::number(*o.captions) : QStringLiteral("-"))
                << o.captionFormat.value_or(o.captionFit ? QStringLiteral("fit") : QString())
                << (o.orderTaken ? QStringLiteral("taken") : QString());
        // trimmed drops the trailing space an empty last field leaves: the template row builds "f
        // o.jpe jpeg - {camera} " before trimming.
        QCOMPARE(got.join(QLatin1Char(' ')).trimmed(), seen);
    }

    void helpAndVersion()
    {
        QTemporaryDir dir;
        // An empty folder with no settings file is enough for help, version and an unknown option.
        const Run help = runProgramIn(dir.path(), {QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains(QStringLiteral("--sheet")));
        // The help text must name exit status 4, the one missingPicturesAreNamedAndTold expects.
        QVERIFY2(help.out.contains(QStringLiteral("4 書き込んだが画像が欠けている")),
                 qPrintable(help.out));
        const Run version = runProgramIn(dir.path(), {QStringLiteral("--version")});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("kumishashin ")));
        const Run wrong = runProgramIn(dir.path(), {QStringLiteral("--nonsense")});
        // An unknown option exits with status 1 and a message on standard error.
        QCOMPARE(wrong.status, 1);
        QVERIFY(!wrong.err.isEmpty());
    }

    void outputEqualsTheWindows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("title");
        // Each row pairs command-line options with the window menu items that should make the
        // identical sheet; empty lists give the defaults on both sides.
        QTest::newRow("defaults") << QStringList{} << QStringList{} << QString();
        QTest::newRow("size") << QStringList{"--size", "2800x2100"} << QStringList{"m21(1)"}
                              << QString();
        QTest::newRow("captions by name and equal spacing")
            << QStringList{"--captions", "name", "--spacing", "equal"}
            << QStringList{"m11(1)", "m221(1)"} << QString();
        // The title is also passed to windowsSheet, which sets it on the sheet directly rather
        // than through a menu item.
        QTest::newRow("numbers, a title, twice the screen wide")
            << QStringList{"--captions", "number", "--title", "Summer", "--width", "2"}
            << QStringList{"m11(5)", "scwid11(3)"} << QStringLiteral("Summer");
        QTest::newRow("justified rows with names")
            << QStringList{"--justify", "--captions", "name"} << QStringList{"justify1", "m11(1)"}
            << QString();
    }

    // Rows that fill the width: every row but the last ends at the right margin, each
    // picture in its proportions; a kept sheet given is laid again so.
    void justifiedRows()
    {
        BatchFolder f;
        // plain.kumi, laid without --justify, becomes the input of the third run, which lays a
        // kept sheet again with --justify.
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", f.out("plain.kumi")}).status, 0);
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", f.out("rows.kumi"), "--justify"})
                     .status,
                 0);
        QCOMPARE(
            f.run({"--sheet", f.out("plain.kumi"), "--output", f.out("again.kumi"), "--justify"})
                .status,
            0);
        // A folder laid justified and a kept plain sheet laid again must both give these places.
        for (const char* name : {"rows.kumi", "again.kumi"}) {
            const auto kept = readSheetFile(f.out(name));
            QVERIFY(kept);
            QVERIFY(kept->layout.justified);
            // a 4 : 3, b 3 : 4, c 5 : 3 fill the first row at 3600 twips high; d 2 : 3 is
            // the last, at the set height.
            const auto& p = kept->pictures;
            // Four slots, as broken.jpg is skipped.
            QCOMPARE(p.size(), size_t(4));
            // The checks take the left margin as 210, the top as 720, the gap between pictures as
            // 120, the gap between rows as 350 and the sheet width as 15360 twips.
            QCOMPARE(p[0].place.left(), 210.0);
            QCOMPARE(p[0].place.top(), 720.0);
            for (int i : {1, 2}) {
                QCOMPARE(p[i].place.top(), p[0].place.top());
                QCOMPARE(p[i].place.height(), p[0].place.height());
                QCOMPARE(p[i].place.left(), p[i - 1].place.right() + 120);
            }
            // The row's right edge lies within one twip of 15360 - 210 = 15150.
            QVERIFY(std::abs(p[2].place.right() - (15360 - 210)) < 1);
            // At 3600 high the three are 4800 + 2700 + 6000 wide, 13500 plus 240 of gaps, short of
            // the 14940 between margins; filling it needs a height of (14940 - 240) / (4/3 + 3/4 +
            // 5/3) = 14700 / 3.75 = 3920.
            QVERIFY(p[0].place.height() > 3600);
            QVERIFY(std::abs(p[0].place.width() / p[0].place.height() - 4.0 / 3) < 0.01);
            QVERIFY(std::abs(p[1].place.width() / p[1].place.height() - 3.0 / 4) < 0.01);
            QVERIFY(std::abs(p[2].place.width() / p[2].place.height() - 5.0 / 3) < 0.01);
            // d starts a new row at the left margin, 350 below the first, and as the last row it
            // keeps the set height unstretched.
            QCOMPARE(p[3].place.left(), 210.0);
            QCOMPARE(p[3].place.top(), p[0].place.bottom() + 350);
            QCOMPARE(p[3].place.height(), 3600.0);
        }
    }

    void outputEqualsTheWindows()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, items);
        QFETCH(QString, title);
        BatchFolder f;
        // The output is PNG in every row; the row's options follow --sheet and --output.
        const Run run = f.run(QStringList{"--sheet", f.pictures.path(), "--output",
                                          f.out(QStringLiteral("sheet.png"))} +
                              options);
        QCOMPARE(run.status, 0);
        // The file that is no picture is named on standard error and skipped.
        QVERIFY2(run.err.contains(QStringLiteral("broken.jpg")), qPrintable(run.err));
        const QImage made(f.out(QStringLiteral("sheet.png")));
        QVERIFY(!made.isNull());
        // The loaded file is converted to RGB32 before the exact pixel comparison with the
        // rendered sheet.
        QCOMPARE(made.convertToFormat(QImage::Format_RGB32),
                 windowsSheet(f.pictures.path(), items, title));
    }

    // The sheet file holds the caption texts the photos' EXIF data gave.
    void captionsFromThePhoto_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("captions"); // "@name": that file's own date
        // With the order unchanged, captions follow the files' name order; the two files without a
        // date taken get their file's date.
        QTest::newRow("taken") << QStringList{"--captions", "taken"}
                               << QStringList{"@broken.jpg", "2024/05/03 14:25:09",
                                              "2022/01/02",  "2021/07/04 8:09:10",
                                              "@plain.JPEG", "2023/12/31 23:59:58"};
        QTest::newRow("camera") << QStringList{"--captions", "camera"}
                                << QStringList{"",           "Canon EOS 5D Mark IV",
                                               "NIKON D750", "Panasonic DC-GH5",
                                               "",           "SONY ILCE-7M3"};
        QTest::newRow("exposure")
            << QStringList{"--captions", "exposure"}
            << QStringList{"", "1/250秒 F5.6 ISO200 35mm", "1/8000秒 F1.4 ISO6400 50mm", "1/30秒",
                           "", "2.5秒 F8 ISO100 4.2mm"};
        // Every file gets a template caption, whether or not it carries EXIF data.
        QTest::newRow("template") << QStringList{"--caption-format",
                                                 "{number}={name} {width}x{height}"}
                                  << QStringList{"1=broken.jpg 48x32", "2=canon.jpg 48x32",
                                                 "3=nikon.tiff 4x3",   "4=pana.png 6x4",
                                                 "5=plain.JPEG 48x32", "6=sony.heic 48x32"};
        // Ordered by the date taken, pana.png comes first, and broken.jpg and plain.JPEG fall
        // where their file dates put them.
        QTest::newRow("in the order taken") << QStringList{"--order", "taken", "--captions", "name"}
                                            << QStringList{"pana.png",  "nikon.tiff", "sony.heic",
                                                           "canon.jpg", "broken.jpg", "plain.JPEG"};
    }

    void captionsFromThePhoto()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, captions);
        BatchFolder f;
        QTemporaryDir photos;
        // Copied one after the other in name order: the photos that do not say when they were
        // taken are ordered by their files' dates.
        for (const char* name :
             {"broken.jpg", "canon.jpg", "nikon.tiff", "pana.png", "plain.JPEG", "sony.heic"}) {
            const QString file = QString::fromLatin1(name);
            // A failed copy ends the test at once, since QVERIFY returns from the function.
            QVERIFY(
                QFile::copy(test::testData(QStringLiteral("exif/") + file), photos.filePath(file)));
        }
        const QString kept = f.out(QStringLiteral("x.kumi"));
        const Run run = f.run(QStringList{"--sheet", photos.path(), "--output", kept} + options);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const std::optional<KeptSheet> sheet = readSheetFile(kept);
        QVERIFY(sheet);
        QStringList got;
        // A slot with no caption shows as "(none)", so it cannot pass for a caption whose text is
        // empty, as the camera and exposure rows expect for some files.
        for (const KeptSlot& slot : sheet->pictures)
            got << (slot.caption ? slot.caption->text : QStringLiteral("(none)"));
        // Each "@" entry becomes that copy's modification date, formatted by generalDateText; this
        // runs after the copies, so the dates are the copies' own.
        for (QString& expected : captions)
            if (expected.startsWith(QLatin1Char('@')))
                expected =
                    generalDateText(QFileInfo(photos.filePath(expected.mid(1))).lastModified());
        QCOMPARE(got, captions);
        // Captions are not fitted unless --caption-fit is given.
        QVERIFY(!sheet->captionsFitted);
        // Fitted captions: kept as such, the texts whole.
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("fitted.kumi"), "--caption-fit"}).status,
                 0);
        // The kept sheet was the input of the fitted run, so the flag comes from the option.
        const std::optional<KeptSheet> fitted = readSheetFile(f.out("fitted.kumi"));
        QVERIFY(fitted && fitted->captionsFitted);
        // Fitting keeps every slot.
        QCOMPARE(fitted->pictures.size(), sheet->pictures.size());
    }

    void everyFormatAndSheetFiles()
    {
        BatchFolder f;
        const QString kept = f.out(QStringLiteral("sheet.kumi"));
        // A folder with date captions is kept as a sheet file first; it is the input of every
        // later run here.
        QCOMPARE(
            f.run({"--sheet", f.pictures.path(), "--output", kept, "--captions", "date"}).status,
            0);
        QVERIFY(readSheetFile(kept));
        // A kept sheet is made into a picture as it is.
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("a.png")}).status, 0);
        QCOMPARE(
            f.run({"--sheet", f.pictures.path(), "--output", f.out("b.png"), "--captions", "date"})
                .status,
            0);
        // The kept sheet and the folder it came from, with the same options, must render to
        // identical pictures.
        QCOMPARE(QImage(f.out("a.png")), QImage(f.out("b.png")));
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("a.bmp")}).status, 0);
        // BMP and PNG are compared after conversion to RGB32, since the two files can load in
        // different pixel formats.
        QCOMPARE(QImage(f.out("a.bmp")).convertToFormat(QImage::Format_RGB32),
                 QImage(f.out("a.png")).convertToFormat(QImage::Format_RGB32));
        // Quality shows in the JPEG's size.
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("low.jpg"), "--quality", "10"}).status,
                 0);
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("high.jpg"), "--quality", "95"}).status,
                 0);
        // Lower quality must give a smaller file at the same pixel size.
        QVERIFY(QFileInfo(f.out("low.jpg")).size() < QFileInfo(f.out("high.jpg")).size());
        QCOMPARE(QImage(f.out("low.jpg")).size(), QImage(f.out("a.png")).size());
    }

    // A kept sheet whose pictures are gone is still written, with empty frames, but names
    // every missing picture and says so in its status, so that a script can tell.
    void missingPicturesAreNamedAndTold()
    {
        BatchFolder f;
        const QString kept = f.out(QStringLiteral("sheet.kumi"));
        // The kept sheet and a whole picture of it are made while every picture is still there.
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", kept}).status, 0);
        QCOMPARE(f.run({"--sheet", kept, "--output", f.out("whole.png")}).status, 0);
        const QStringList gone{f.pictures.filePath(QStringLiteral("a.jpg")),
                               f.pictures.filePath(QStringLiteral("c.bmp"))};
        for (const QString& path : gone)
            QVERIFY(QFile::remove(path));
        const Run run = f.run({"--sheet", kept, "--output", f.out("holes.png")});
        // Status 4 means written with pictures missing; each missing path is named in native
        // separators, and d.jpg, still present, is not named.
        QCOMPARE(run.status, 4);
        for (const QString& path : gone)
            QVERIFY2(run.err.contains(QDir::toNativeSeparators(path)), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("d.jpg")), qPrintable(run.err));
        const QImage whole(f.out("whole.png"));
        const QImage holes(f.out("holes.png"));
        // Same size but different pixels: the frames of the missing pictures are drawn empty.
        QCOMPARE(holes.size(), whole.size());
        QVERIFY(holes != whole);
    }

    // A sheet taller than a JPEG can hold is refused with the reason, and nothing is written.
    void sheetTooTallForJpeg()
    {
        BatchFolder f;
        const QString kept = f.out(QStringLiteral("sheet.kumi"));
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", kept}).status, 0);
        const auto small = readSheetFile(kept);
        QVERIFY(small);
        SheetModel tall;
        // The loader gives a null image for every slot, so only the slots' places and the sheet's
        // size are carried over.
        restoreSheet(tall, *small, [](const KeptSlot&) { return QImage(); });
        // 70000 pixels at 15 twips a pixel.
        tall.setSize({tall.size().width(), 70000.0 * 15});
        // The sheet's height is 70000 * 15 = 1050000 twips, above the 65535-pixel limit named in
        // the expected message.
        const QString tallFile = f.out(QStringLiteral("tall.kumi"));
        QVERIFY(writeSheetFile(tallFile, tall, small->layout));

        const Run run = f.run({"--sheet", tallFile, "--output", f.out("tall.jpg")});
        // Status 3 is the refusal of the output, and the JPEG file is never created.
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains(QStringLiteral("JPG形式の上限（65535ピクセル）")),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(f.out("tall.jpg")));
        // The same sheet as a BMP is written whole.
        QCOMPARE(f.run({"--sheet", tallFile, "--output", f.out("tall.bmp")}).status, 0);
        // QImageReader reads the height from the file's header without decoding the whole picture.
        QCOMPARE(QImageReader(f.out("tall.bmp")).size().height(), 70000);
    }

    void settingsFileOption()
    {
        BatchFolder f;
        LayoutSettings wide;
        // The checks below take the first value as the top margin (1440) and the second as the gap
        // between pictures (600).
        wide.values = {1440, 600, 350, 0, -280};
        QVERIFY(writeSettingsFile(f.out("wide.ini"), wide));
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", f.out("wide.kumi"), "--settings",
                        f.out("wide.ini")})
                     .status,
                 0);
        const auto kept = readSheetFile(f.out("wide.kumi"));
        QVERIFY(kept);
        // The kept sheet records the settings it was laid with.
        QCOMPARE(kept->layout.settings, wide.values);
        QCOMPARE(kept->pictures[0].place.top(), 1440.0);
        QCOMPARE(kept->pictures[1].place.left() - kept->pictures[0].place.right(), 600.0);

        const Run missing = f.run({"--sheet", f.pictures.path(), "--output", f.out("x.png"),
                                   "--settings", f.out("none.ini")});
        // A settings file that is not there gives status 2, and nothing is written.
        QCOMPARE(missing.status, 2);
        QVERIFY(!missing.err.isEmpty());
        QVERIFY(!QFileInfo::exists(f.out("x.png")));
    }

    // A settings file named on the command line that cannot be read is named back with why.
    void badSettingsFileIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Each row names a kind of bad settings file and the reason the message must give for it.
        QTest::newRow("missing") << "missing"
                                 << "ファイルがありません";
        QTest::newRow("dangling link") << "dangling"
                                       << "リンク先がありません";
        QTest::newRow("folder") << "folder"
                                << "フォルダーです";
        QTest::newRow("pipe") << "pipe"
                              << "通常のファイルではありません";
        QTest::newRow("too large") << "large"
                                   << "設定ファイルにしては大きすぎます";
        QTest::newRow("damaged") << "damaged"
                                 << "設定ファイルの形式ではないか、壊れています";
    }
    void badSettingsFileIsNamed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        BatchFolder f;
        const QString given = f.out(QStringLiteral("given.ini"));
        // Each kind puts something different at given.ini: a link to a missing file, a folder, a
        // named pipe, 100 KiB of spaces, or a short text in no settings form; "missing" makes
        // nothing.
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(f.out(QStringLiteral("nowhere.ini")), given));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(f.home.path()).mkdir(QStringLiteral("given.ini")));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(given).constData(), 0600), 0);
        else if (kind == QLatin1String("large"))
            QVERIFY(test::writeFileBytes(given, QByteArray(100 * 1024, ' ')));
        else if (kind == QLatin1String("damaged"))
            QVERIFY(test::writeFileBytes(given, "\"top\", 12"));
        const Run run =
            f.run({"--sheet", f.pictures.path(), "--output", f.out("x.png"), "--settings", given});
        // Status 2 with a message naming the given file in native separators and the reason.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("設定ファイル %1 を読めません（%2）。")
                                      .arg(QDir::toNativeSeparators(given), reason)),
                 qPrintable(run.err));
        // bsize01.INI, the settings file left in home, must not be named in place of the given
        // one.
        QVERIFY(!run.err.contains(QStringLiteral("bsize01.INI")));
        QVERIFY(!QFileInfo::exists(f.out("x.png")));
    }

    void failuresLeaveNoOutput()
    {
        BatchFolder f;
        // earlier.png holds known bytes, so the test can show that no failing run touched it.
        const QString earlier = f.out("earlier.png");
        QFile file(earlier);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the earlier file");
        file.close();
        QTemporaryDir empty;
        // A folder without pictures, and one that is not there.
        for (const QString& sheet : {empty.path(), empty.filePath("none")}) {
            // A folder without pictures and a path that does not exist both give status 2 and a
            // message.
            const Run run = f.run({"--sheet", sheet, "--output", earlier});
            QCOMPARE(run.status, 2);
            QVERIFY(!run.err.isEmpty());
        }
        // A damaged sheet file.
        QFile damaged(f.out("damaged.kumi"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // A sheet file cut off in the middle of its text.
        damaged.write("{\"format\": \"kumishashin-sheet\", ");
        damaged.close();
        QCOMPARE(f.run({"--sheet", f.out("damaged.kumi"), "--output", earlier}).status, 2);
        // A target in a folder that does not exist, and a folder in the target's place.
        const Run noFolder =
            f.run({"--sheet", f.pictures.path(), "--output", f.out("none/sheet.png")});
        // A target whose folder does not exist gives status 3, names the file, and the folder is
        // not made.
        QCOMPARE(noFolder.status, 3);
        QVERIFY(noFolder.err.contains(QStringLiteral("sheet.png")));
        QVERIFY(!QFileInfo::exists(f.out("none")));
        // A folder stands where the output should go; the run fails and the folder stays a folder.
        QVERIFY(QDir(f.home.path()).mkdir("taken.png"));
        QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", f.out("taken.png")}).status, 3);
        QVERIFY(QFileInfo(f.out("taken.png")).isDir());
        // Reopened after all the runs, earlier.png must hold its first bytes.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the earlier file"));
        // Nothing else was left behind.
        QCOMPARE(QDir(f.home.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"bsize01.INI", "damaged.kumi", "earlier.png", "taken.png"}));
    }

    // The output name is written only where the user meant: a link to a regular file
    // writes that file and stays; a link to anything else, a dangling link, and a name that
    // is one of the inputs are refused before any picture is decoded.
    void outputRules_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("inTheWay");
        // Five extensions crossed with five kinds of link make 25 rows, and three more give an
        // input itself as the output.
        for (const char* extension : {".png", ".bmp", ".jpg", ".pdf", ".kumi"})
            for (const char* inTheWay : {"link elsewhere", "link to a pipe", "link to a device",
                                         "dangling link", "link to a photo"})
                QTest::addRow("%s, %s", extension, inTheWay)
                    << QString::fromLatin1(extension) << QString::fromLatin1(inTheWay);
        QTest::newRow("a photo itself, .jpg") << ".jpg"
                                              << "photo";
        QTest::newRow("a photo itself, .bmp") << ".bmp"
                                              << "photo";
        QTest::newRow("the sheet file read") << ".kumi"
                                             << "sheet file";
    }

    void outputRules()
    {
        QFETCH(QString, extension);
        QFETCH(QString, inTheWay);
        BatchFolder f;
        QTemporaryDir elsewhere;
        QString output = f.out(QStringLiteral("sheet") + extension);
        QString sheet = f.pictures.path();
        // The photo matches the output's extension, c.bmp for .bmp and b.jpg otherwise, so a link
        // to it or the photo itself carries that extension.
        const QString photo =
            f.pictures.filePath(extension == QLatin1String(".bmp") ? "c.bmp" : "b.jpg");
        // Link targets live in a second folder, so both folders' listings can show that nothing
        // was added, removed or replaced.
        const QString linked = elsewhere.filePath(QStringLiteral("linked") + extension);
        const QString special = elsewhere.filePath(QStringLiteral("special"));
        const QString nowhere = elsewhere.filePath(QStringLiteral("nowhere") + extension);
        if (inTheWay == QLatin1String("link elsewhere")) {
            QVERIFY(test::writeFileBytes(linked, "the earlier file"));
            QVERIFY(QFile::link(linked, output));
        } else if (inTheWay == QLatin1String("link to a pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
            QVERIFY(QFile::link(special, output));
        } else if (inTheWay == QLatin1String("link to a device")) {
            // A node of the null device of its own, so that a fault replaces nothing else.
            if (::mknod(QFile::encodeName(special).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("making a device node needs the right to");
            // Reached only when the node was made; a refused mknod skips the row instead of
            // failing it.
            QVERIFY(QFile::link(special, output));
        } else if (inTheWay == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(nowhere, output));
        } else if (inTheWay == QLatin1String("link to a photo")) {
            QVERIFY(QFile::link(photo, output));
        } else if (inTheWay == QLatin1String("photo")) {
            output = photo;
        } else {
            // For the sheet file row, a kept sheet is made first and then given as both input and
            // output.
            QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", output}).status, 0);
            sheet = output;
        }
        // Bytes and listings are taken before the run, for the comparisons after it.
        const QByteArray photoBytes = test::fileBytes(photo);
        const QByteArray sheetBytes = test::fileBytes(sheet);
        const QStringList homeBefore = test::folderEntries(f.home.path());
        const QStringList elsewhereBefore = test::folderEntries(elsewhere.path());

        const Run run = f.run({"--sheet", sheet, "--output", output});

        QCOMPARE(test::folderEntries(f.home.path()), homeBefore);
        QCOMPARE(test::folderEntries(elsewhere.path()), elsewhereBefore);
        QCOMPARE(test::fileBytes(photo), photoBytes);
        // Only a link to a regular file is written through: the link stays a link to the same
        // target, and the target gets the new content.
        if (inTheWay == QLatin1String("link elsewhere")) {
            QCOMPARE(run.status, 0);
            QVERIFY(QFileInfo(output).isSymLink());
            QCOMPARE(QFileInfo(output).symLinkTarget(), linked);
            // The content is checked by kind: a sheet file must read back, a PDF must begin with
            // %PDF, and a picture must have the size of the windows' default sheet.
            if (extension == QLatin1String(".kumi"))
                QVERIFY(readSheetFile(linked));
            else if (extension == QLatin1String(".pdf"))
                QVERIFY(test::fileBytes(linked).startsWith("%PDF"));
            else
                QCOMPARE(QImage(linked).convertToFormat(QImage::Format_RGB32).size(),
                         windowsSheet(f.pictures.path(), {}).size());
            return;
        }
        // Every other case is refused with status 3, and the message names the output's file name.
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains(QFileInfo(output).fileName()), qPrintable(run.err));
        // Refused before the pictures were decoded: the broken one was never met.
        QVERIFY2(!run.err.contains(QStringLiteral("broken.jpg")), qPrintable(run.err));
        // When the output was the sheet file read, that file must be unchanged.
        QCOMPARE(test::fileBytes(sheet), sheetBytes);
        // The empty braces zero the struct; lstat looks at the special file itself, not through a
        // link, so a pipe or device replaced by a regular file would fail the checks.
        struct stat node
        {
        };
        if (inTheWay == QLatin1String("link to a pipe"))
            QVERIFY(::lstat(QFile::encodeName(special).constData(), &node) == 0 &&
                    S_ISFIFO(node.st_mode));
        if (inTheWay == QLatin1String("link to a device"))
            QVERIFY(::lstat(QFile::encodeName(special).constData(), &node) == 0 &&
                    S_ISCHR(node.st_mode));
        // The dangling link's target must still not exist.
        if (inTheWay == QLatin1String("dangling link"))
            QVERIFY(!QFileInfo::exists(nowhere));
    }

    // On a terminal the writing of the sheet shows how far it is; off one, nothing of it.
    void writingShowsProgressOnATerminal_data()
    {
        QTest::addColumn<QString>("extension");
        // PDF is among the formats that must show progress; .kumi is not tested here.
        for (const char* extension : {".png", ".bmp", ".jpg", ".pdf"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }
    void writingShowsProgressOnATerminal()
    {
        QFETCH(QString, extension);
        BatchFolder f;
        const QString output = f.out(QStringLiteral("sheet") + extension);
        QStringList command{QStringLiteral(KUMI_PROGRAM), "--sheet", f.pictures.path(), "--output",
                            output};
        // Each word is wrapped in single quotes because script's -c runs the joined command
        // through a shell; -q keeps script quiet, -e passes on the program's exit status that the
        // check below reads, and /dev/null as the typescript keeps no copy.
        for (QString& word : command)
            word = QLatin1Char('\'') + word + QLatin1Char('\'');
        // script(1) gives the program a terminal of its own and copies what it shows.
        const Run run = runProgramIn(f.home.path(), {}, QProcessEnvironment::systemEnvironment(),
                                     {QStringLiteral("script"), QStringLiteral("-qec"),
                                      command.join(QLatin1Char(' ')), QStringLiteral("/dev/null")});
        QCOMPARE(run.status, 0);
        // Through the terminal the progress reaches 100 %, and it appears on standard output.
        QVERIFY2(run.out.contains(QStringLiteral("書き出し中 100 %")), qPrintable(run.out));
        QVERIFY(QFileInfo(output).size() > 0);
        // Run again without a terminal over the same output; its standard error must have no
        // progress text.
        const Run plain = f.run({"--sheet", f.pictures.path(), "--output", output});
        QCOMPARE(plain.status, 0);
        QVERIFY2(!plain.err.contains(QStringLiteral("書き出し中")), qPrintable(plain.err));
    }

    // Hostile files beside a good photo: the photo is laid, each file that is refused is
    // named with its reason, and the sheet is written.
    void hostileFilesBesideAPhoto()
    {
        BatchFolder f;
        QTemporaryDir folder;
        // A single good photo; every other file here is hostile.
        test::writePicture(folder.path(), QStringLiteral("a.jpg"), {400, 300});
        const auto put = [&folder](const char* name, const QByteArray& bytes) {
            return test::writeFileBytes(folder.filePath(QString::fromLatin1(name)), bytes);
        };
        QVERIFY(put("rows.bmp", test::bmpWithShortRows()));
        QVERIFY(put("items.heic", test::heifWithItems(10800, 4)));
        QVERIFY(put("deep.png", test::blackPng16(6000, true)));
        QVERIFY(put("zlib.png", test::pngWithDamagedData()));
        QVERIFY(put("overlong.tif", test::tiffWithOverlongRun()));
        // The cut PNG comes from the test data, and the other hostile files from helpers in the
        // test tree.
        QVERIFY(put("cut.png",
                    test::fileBytes(test::testData(QStringLiteral("pictures/cut_photo.png")))));
        // A picture whose pixel data does not match its checksum.
        QImage small(24, 16, QImage::Format_RGB32);
        small.fill(Qt::darkRed);
        QByteArray damaged;
        QBuffer buffer(&damaged);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && small.save(&buffer, "PNG"));
        // lastIndexOf finds the type of the final chunk, and end > 8 keeps end - 5 after the
        // 8-byte PNG signature.
        const qsizetype end = damaged.lastIndexOf("IEND");
        QVERIFY(end > 8);
        // end - 5 is the byte before IEND's 4-byte length, the last byte of the previous chunk's
        // checksum; XOR with 0x5a changes it, so the stored checksum no longer matches the data.
        damaged[end - 5] = char(damaged[end - 5] ^ 0x5a);
        QVERIFY(put("checksum.png", damaged));
        // Larger than any picture the budget takes, and without disk space.
        QVERIFY(put("sparse.jpg", "\xFF\xD8\xFF\xE0"));
        // truncate extends the file to 300 << 20 = 314572800 bytes without writing data, so it is
        // sparse and takes almost no disk space.
        QCOMPARE(::truncate(QFile::encodeName(folder.filePath("sparse.jpg")).constData(),
                            qint64(300) << 20),
                 0);
        const QString kept = f.out(QStringLiteral("sheet.kumi"));

        const Run run = f.run({"--sheet", folder.path(), "--output", kept});

        // Refused files do not fail the batch: the run still exits with 0 and writes the sheet.
        QCOMPARE(run.status, 0);
        const auto sheet = readSheetFile(kept);
        QVERIFY(sheet);
        QStringList laid;
        for (const KeptSlot& slot : sheet->pictures)
            laid << QFileInfo(slot.path).fileName();
        // Of the hostile files, only overlong.tif and rows.bmp are laid beside a.jpg, in name
        // order.
        QCOMPARE(laid, (QStringList{"a.jpg", "overlong.tif", "rows.bmp"}));
        // What libtiff says of the TIFF it decoded is not the user's business, nor what
        // libpng says of the PNG cut short: the program's own message names it.
        QVERIFY2(!run.err.contains(QLatin1String("PackBits")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("libpng")), qPrintable(run.err));
        // Each refused file is named with its reason in full-width parentheses.
        for (const char* named : {"items.heic（壊れているか、読めない作りです）",
                                  "cut.png（壊れているか、読めない作りです）",
                                  "checksum.png（壊れているか、読めない作りです）",
                                  "zlib.png（壊れているか、読めない作りです）",
                                  "sparse.jpg（画像のファイルとしては大きすぎます）",
                                  "deep.png（画像が大きすぎて、メモリーの上限を超えます）"})
            QVERIFY2(run.err.contains(QString::fromUtf8(named)), qPrintable(run.err));
    }

    void needsNoDisplay()
    {
        BatchFolder f;
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        // Without these three variables no display or platform is chosen, yet the batch run must
        // succeed and match the windows' sheet.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            bare.remove(QString::fromLatin1(name));
        const Run run = runProgramIn(
            f.home.path(), {"--sheet", f.pictures.path(), "--output", f.out("sheet.png")}, bare);
        QCOMPARE(run.status, 0);
        QCOMPARE(QImage(f.out("sheet.png")).convertToFormat(QImage::Format_RGB32),
                 windowsSheet(f.pictures.path(), {}));
    }

    // Neither the layout nor the opening of a sheet file makes a widget: the application is
    // a QGuiApplication, in which making any widget ends the program.
    void makesNoWidget_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("fromSheetFile");
        QTest::newRow("a folder laid into a PNG") << "sheet.png" << false;
        QTest::newRow("a folder kept as a sheet file") << "sheet.kumi" << false;
        QTest::newRow("a sheet file into a PDF") << "sheet.pdf" << true;
    }
    void makesNoWidget()
    {
        QFETCH(QString, output);
        QFETCH(bool, fromSheetFile);
        BatchFolder f;
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            bare.remove(QString::fromLatin1(name));
        // With KUMI_REPORT_APPLICATION set, the test expects the last line of standard error to
        // name the application class.
        bare.insert(QStringLiteral("KUMI_REPORT_APPLICATION"), QStringLiteral("1"));
        QString input = f.pictures.path();
        if (fromSheetFile) {
            // For the sheet file row, a kept sheet with name captions is made first, so opening it
            // brings captions with it.
            input = f.out(QStringLiteral("kept.kumi"));
            QCOMPARE(f.run({"--sheet", f.pictures.path(), "--output", input, "--captions", "name"})
                         .status,
                     0);
        }
        const Run run =
            runProgramIn(f.home.path(), {"--sheet", input, "--output", f.out(output)}, bare);
        QCOMPARE(run.status, 0);
        // The class named must be QGuiApplication, the application in which, by the comment above,
        // any widget made ends the program.
        QVERIFY2(run.err.endsWith(QStringLiteral("application: QGuiApplication\n")),
                 qPrintable(run.err));
        // The output must exist and not be empty.
        QVERIFY(QFileInfo(f.out(output)).size() > 0);
    }

    // A sheet file named on the command line opens with the windows: the sheet window shows
    // every slot and caption where the kept sheet had them.
    void startsWithASheetFile()
    {
        BatchFolder f;
        test::ProgramFixture kept;
        // The kept sheet is built through the windows and then changed: slot 2 erased, slot 3
        // moved to (6000, 4000) and slot 4's caption replaced, so the file holds each kind of
        // change.
        QVERIFY(kept.choose(QStringLiteral("m11(1)")));
        kept.form1().menuGroup(QStringLiteral("al11")).check(1);
        kept.program().sheet().setTitleText(QStringLiteral("夏の旅"));
        test::layFiles(kept.program(), f.pictures.path(),
                       {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.bmp"),
                        QStringLiteral("d.jpg")});
        kept.program().sheet().setTitleShown(true);
        QVERIFY(kept.program().sheet().eraseSlot(2));
        QVERIFY(kept.program().sheet().moveSlot(3, {6000, 4000}));
        QVERIFY(kept.program().sheet().setCaptionText(4, QStringLiteral("港の朝")));
        // The layout in force is written with the sheet.
        QVERIFY(writeSheetFile(f.out(QStringLiteral("kept.kumi")), kept.program().sheet(),
                               layoutInForce(kept.program())));

        // Named relative to the folder the program is started from.
        const auto started = startWindowsWith(f.home.path(), {QStringLiteral("kept.kumi")});
        QVERIFY(started && started->started);
        Program& program = *started->program;
        // Opening the file raised no message box.
        QVERIFY(started->dialogs->boxes.isEmpty());
        QVERIFY(program.form1().isVisible());
        QVERIFY(program.form2().isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&program.form2()));
        const SheetModel& before = kept.program().sheet();
        // maxid is 4 in both the sheet and the shared state, counting the erased slot.
        QCOMPARE(program.sheet().maxid(), 4);
        QCOMPARE(program.state().maxid, 4);
        Form2& shown = program.form2();
        Form2& original = kept.form2();
        for (int n = 1; n <= 4; ++n) {
            const QString slot = QStringLiteral("Imagex(%1)").arg(n);
            const QString caption = QStringLiteral("Labelx(%1)").arg(n);
            // For an erased or absent slot, the piece either does not exist or is hidden.
            if (!before.slot(n) || before.slot(n)->erased) {
                const test::SheetPiece gone = test::findPiece(shown, slot);
                QVERIFY2(!gone || gone->isHidden(), qPrintable(slot));
                continue;
            }
            const test::SheetPiece picture = test::findPiece(shown, slot);
            QVERIFY2(picture && picture->isVisible(), qPrintable(slot));
            // Each shown slot and caption must lie where it lay in the window that made the file,
            // and the model's place must match the kept one.
            QCOMPARE(twipsGeometry(picture), twipsGeometry(test::findPiece(original, slot)));
            QCOMPARE(program.sheet().slot(n)->place, before.slot(n)->place);
            const test::SheetPiece label = test::findPiece(shown, caption);
            QVERIFY2(label && label->isVisible(), qPrintable(caption));
            QCOMPARE(label->caption(), before.caption(n)->text);
            QCOMPARE(twipsGeometry(label), twipsGeometry(test::findPiece(original, caption)));
        }
        const test::SheetPiece title = test::findPiece(shown, QStringLiteral("Label1"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->caption(), QStringLiteral("夏の旅"));
        // The whole rendered sheet must equal the original's.
        QCOMPARE(SheetRenderer(program.sheet()).renderBand(0, 1 << 20),
                 SheetRenderer(before).renderBand(0, 1 << 20));
    }

    // A sheet file that is not there or not a sheet file is refused with its message, and
    // the program starts with an empty sheet.
    void startsEmptyAfterARefusedSheetFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // An empty content writes no file, so the missing row names a path that does not exist; %1
        // is filled with the native path.
        QTest::newRow("missing") << QByteArray() << "%1 を読めませんでした。";
        // A cut-off text and a file of picture bytes both get the not-a-sheet-file message.
        QTest::newRow("damaged")
            << QByteArray("{\"format\": \"kumishashin sheet\", \"version\": 1, \"slo")
            << "%1 は組写真ファイルではないか、壊れています。開けませんでした。";
        QTest::newRow("not a sheet file")
            << QByteArray("\xFF\xD8\xFF\xE0 a picture")
            << "%1 は組写真ファイルではないか、壊れています。開けませんでした。";
    }
    void startsEmptyAfterARefusedSheetFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        BatchFolder f;
        const QString path = f.out(QStringLiteral("given.kumi"));
        if (!content.isEmpty())
            QVERIFY(test::writeFileBytes(path, content));
        const auto started = startWindowsWith(f.home.path(), {path});
        QVERIFY(started && started->started);
        Program& program = *started->program;
        // Exactly one message box, whose text names the path in native separators.
        QCOMPARE(started->dialogs->boxes.size(), 1);
        QCOMPARE(started->dialogs->boxes[0].text, message.arg(QDir::toNativeSeparators(path)));
        QVERIFY(program.form1().isVisible());
        // The refusal does not end the program, and the sheet stays empty.
        QVERIFY(!started->ended);
        QCOMPARE(program.sheet().maxid(), 0);
        QCOMPARE(program.state().maxid, 0);
        // The second form is either not loaded or holds no first slot.
        QVERIFY(!program.loadedForm(2) ||
                !test::findPiece(program.form2(), QStringLiteral("Imagex(1)")));
    }
};

// QTEST_MAIN makes main, which runs every private slot with its data rows; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
