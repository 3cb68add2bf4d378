// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"
#include "app/settingsfile.h"
#include "browse/filelist.h"
#include "layout/layoutstep.h"
#include "layout/previewfit.h"
#include "layout/slotpreparer.h"
#include "sheet/form2.h"
#include "sheet/sheetmodel.h"
#include "testutils.h"
#include "toolkit/geometry.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <sys/stat.h>

using namespace kumi;

namespace {

// A started program with a folder of pictures of mixed kinds and shapes to lay from.
struct Run : test::ProgramFixture
{
    QStringList files;

    void picture(const QString& name, QSize size)
    {
        // The hue steps 37 degrees per file added, so neighbouring pictures differ in colour and
        // their bitmaps can be told apart; 37 and 360 share no factor, so a hue comes back only
        // after 360 files.
        test::writePicture(dir.path(), name, size,
                           QColor::fromHsv(files.size() * 37 % 360, 160, 200));
        files << name;
    }
    void copy(const QString& name, const QString& data)
    {
        // The test-data file keeps its bytes and only gets a new name in the run's folder; the
        // name is listed even so, in the order it was added.
        QFile::copy(test::testData(data), dir.filePath(name));
        files << name;
    }
    // Writes text under a picture name, so a layout must find out by reading that it holds no
    // picture.
    void broken(const QString& name)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("no picture in here");
        // Listed like any other file, so layouts are handed it and have to skip it.
        files << name;
    }
    // Sixteen files: photos of three shapes, a GIF, a BMP, a metafile, a photo stored turned
    // and an unreadable file among them.
    void fill()
    {
        // The shape follows i % 3: 1, 4, 7 and 10 give 640 x 480; 2, 5 and 8 give 800 x 450; 3, 6
        // and 9 give 300 x 400.
        for (int i = 1; i <= 10; ++i) {
            const QSize shape = i % 3 == 0   ? QSize(300, 400)
                                : i % 3 == 1 ? QSize(640, 480)
                                             : QSize(800, 450);
            // Names are padded to two digits (p01 to p10), so they sort in the order they are
            // made.
            picture(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), shape);
            // The unreadable file goes in right after p04.jpg, so it is the fifth name and sits
            // between p04.jpg and p05.jpg in every list cut from files.
            if (i == 4)
                broken(QStringLiteral("p04x.jpg"));
        }
        picture(QStringLiteral("q1.bmp"), {200, 150});
        copy(QStringLiteral("q2.gif"), QStringLiteral("pictures/triangle.gif"));
        copy(QStringLiteral("q3.wmf"), QStringLiteral("wmf/pillow--drawing.wmf"));
        copy(QStringLiteral("q4.jpg"), QStringLiteral("pictures/orientation_6.jpg"));
        picture(QStringLiteral("q5.jpg"), {500, 500});
    }
    // workers 0 lays one by one; a larger count decodes pictures ahead of laying them.
    void lay(const QStringList& names, int workers)
    {
        test::layFiles(program(), dir.path(), names, workers);
    }
    QPushButton* command7() { return form1().button(QStringLiteral("Command7")); }
    // Gives null when no dialog of that name is a child of the form, which is how the tests see
    // that a layout has ended.
    QProgressDialog* progress()
    {
        return form1().findChild<QProgressDialog*>(QStringLiteral("layoutProgress"));
    }
};

// Everything a layout leaves behind that a user or a later step could see, as text and
// pictures to compare.
struct Outcome
{
    QStringList lines;
    QList<QImage> bitmaps;
};

// Builds lines in a fixed order: the counters, the sheet size, one line per occupied slot with its
// caption line after it, then the three labels and every recorded box. Bitmaps follow slot order,
// so entry i of two outcomes belongs to the same slot.
Outcome outcome(Run& run)
{
    Outcome o;
    SharedState& s = run.state();
    o.lines << QStringLiteral("maxid %1 maxtop %2").arg(s.maxid).arg(s.maxtop);
    const TwipsRect sheet = twipsGeometry(run.form2().picture1());
    o.lines << QStringLiteral("sheet %1 x %2").arg(sheet.width).arg(sheet.height);
    // Numbers run up to maxid, but an erased slot leaves a gap.
    for (int n = 1; n <= s.maxid; ++n) {
        const test::SheetPiece slot = test::imagex(run.form2(), n);
        // Gaps add no line, so two layouts compare only by the slots they actually hold.
        if (!slot)
            continue;
        const TwipsRect place = twipsGeometry(slot);
        o.lines << QStringLiteral("%1 %2 at %3,%4 size %5 x %6 %7")
                       .arg(n)
                       .arg(QFileInfo(s.picpath(n)).fileName())
                       .arg(place.left)
                       .arg(place.top)
                       .arg(place.width)
                       .arg(place.height)
                       .arg(slot->accessibleName());
        if (const test::SheetPiece caption = test::labelx(run.form2(), n)) {
            const TwipsRect at = twipsGeometry(caption);
            o.lines << QStringLiteral("  caption %1 at %2,%3")
                           .arg(caption->text())
                           .arg(at.left)
                           .arg(at.top);
        }
        // One bitmap per slot line, so that bitmaps and lines stay in step.
        o.bitmaps << slot->picture();
    }
    // The three labels on the main form end every outcome, so any change in what they show makes
    // two outcomes differ.
    for (const char* label : {"Label5", "Label6", "Label7"})
        o.lines << run.form1().label(QString::fromLatin1(label))->text();
    for (const test::RecordedBox& box : run.dialogs().boxes)
        o.lines << QStringLiteral("box %1: %2").arg(box.title, box.text);
    // Each run has a folder of its own.
    o.lines.replaceInStrings(QDir::toNativeSeparators(run.dir.path()), QStringLiteral("<folder>"));
    return o;
}

} // namespace

class TestLayoutRun : public QObject
{
    Q_OBJECT
private slots:
    void decodingAheadLaysExactlyAsOneByOne_data();
    void decodingAheadLaysExactlyAsOneByOne();
    void progressCountsAndCancelKeepsWhatWasLaid();
    void progressLeavesThePreviewAndTheQuestionClear();
    void secondLayoutIsRefusedWhileOneRuns();
    void closingTheSheetDuringALayoutEndsIt();
    void picturesBeyondTheBudgetAndNonFilesAreListed_data();
    void picturesBeyondTheBudgetAndNonFilesAreListed();
    void slotBitmapsHoldNoAlphaThePictureLacks();
};

void TestLayoutRun::decodingAheadLaysExactlyAsOneByOne_data()
{
    QTest::addColumn<int>("labelno");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("kankaku");
    // Caption kind 1 with proportional widths (spacing 0).
    QTest::newRow("file-name captions") << 1 << false << 0;
    // Caption kind 0 means no captions; spacing 1 gives every slot the set width.
    QTest::newRow("no captions, set width") << 0 << false << 1;
    // Caption kind 2 with the preview question on, so the answers list below comes into play.
    QTest::newRow("previewed, one cancelled") << 2 << true << 0;
}

// Lays the same sixteen files twice, each time in a program of its own, once with 0 workers and
// once with 4, and asks for identical lines and bitmaps.
void TestLayoutRun::decodingAheadLaysExactlyAsOneByOne()
{
    QFETCH(int, labelno);
    QFETCH(bool, preview);
    QFETCH(int, kankaku);
    Outcome outcomes[2];
    // A fresh Run per pass, so nothing laid in the first pass is seen in the second; the folder
    // differs, which is why outcome() replaces it with a fixed word.
    for (int workers : {0, 4}) {
        Run run;
        run.fill();
        run.program().composer().chooseCaptionItem(labelno);
        run.program().composer().chooseSpacing(kankaku);
        run.form1().checkBox(QStringLiteral("Check2"))->setChecked(preview);
        // The third previewed file is turned down.
        run.dialogs().answers = {answerOk, answerOk, answerCancel};
        run.lay(run.files, workers);
        // workers 0 maps to index 0 and workers 4 to index 1.
        outcomes[workers ? 1 : 0] = outcome(run);
    }
    const Outcome& oneByOne = outcomes[0];
    const Outcome& ahead = outcomes[1];
    // Sixteen files minus the unreadable one gives 15 slots; with the preview on, the cancelled
    // third picture is not laid either, which leaves 14.
    QVERIFY2(oneByOne.lines.first().startsWith(QStringLiteral("maxid %1 ").arg(preview ? 14 : 15)),
             qPrintable(oneByOne.lines.join('\n')));
    // The maxtop value is copied from the line itself (section 3 onward), so here only the form of
    // the line and maxid are pinned; maxtop is compared across the two runs further down.
    QCOMPARE(oneByOne.lines.first(), QStringLiteral("maxid %1 maxtop %2")
                                         .arg(preview ? 14 : 15)
                                         .arg(oneByOne.lines.first().section(' ', 3)));
    // The unreadable file's name shows up among the lines through the box that lists it.
    QVERIFY(oneByOne.lines.join('\n').contains(QStringLiteral("p04x.jpg")));
    QCOMPARE(ahead.lines, oneByOne.lines);
    QCOMPARE(ahead.bitmaps.size(), oneByOne.bitmaps.size());
    // QImage comparison is pixel by pixel, so decoding ahead must give the very same pixels.
    for (int i = 0; i < ahead.bitmaps.size(); ++i)
        QCOMPARE(ahead.bitmaps[i], oneByOne.bitmaps[i]);
}

void TestLayoutRun::progressLeavesThePreviewAndTheQuestionClear()
{
    Run run;
    // Seven pictures: odd numbers are 640 x 480, even ones 300 x 400.
    for (int i = 1; i <= 7; ++i)
        run.picture(QStringLiteral("p%1.jpg").arg(i), i % 2 ? QSize(640, 480) : QSize(300, 400));
    // Shown and exposed first, so the geometry read below is on a real screen.
    run.form1().show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.form1()));
    run.form1().checkBox(QStringLiteral("Check2"))->setChecked(true);
    int judged = 0;
    // Runs at every box; only PREVIEW boxes are judged, and only while a progress dialog exists.
    run.dialogs().onBox = [&](const test::RecordedBox& box) {
        QProgressDialog* progress = run.progress();
        if (box.title != QLatin1String("PREVIEW") || !progress)
            return;
        ++judged;
        // Where the progress stands once it shows.
        progress->show();
        // frameGeometry includes the window frame, so the frame may not cover the preview or the
        // middle of the screen either.
        const QRect shown = progress->frameGeometry();
        ImageBox* preview = run.form1().imagex(0);
        const QRect previewOnScreen(preview->mapToGlobal(QPoint(0, 0)), preview->size());
        const QRect screen = run.form1().screen()->availableGeometry();
        QVERIFY(screen.contains(shown));
        QVERIFY(!shown.intersects(previewOnScreen));
        QVERIFY(!shown.intersects(centredBoxArea(screen)));
    };
    run.lay(run.files, 1);
    // seven judged boxes means that a progress dialog existed at each of the seven previews.
    QCOMPARE(judged, 7);
    // All seven were laid, with no answers queued.
    QCOMPARE(run.state().maxid, 7);
}

// Cancels the progress dialog from inside the layout and checks that the layout stops cleanly with
// exactly what it had laid, the same as a one-by-one layout of those files alone.
void TestLayoutRun::progressCountsAndCancelKeepsWhatWasLaid()
{
    Run run;
    run.fill();
    test::setCaptionKind(run.program(), 1);
    QString shownWhenCancelled;
    int maximum = 0;
    // Label7 shows how many pictures have been laid, so the slot runs when it changes to 3,
    // partway through the layout.
    QObject::connect(run.form1().label(QStringLiteral("Label7")), &Label::captionChanged,
                     [&](const QString& number) {
                         QProgressDialog* progress = run.progress();
                         if (number != QStringLiteral("3") || !progress)
                             return;
                         shownWhenCancelled = progress->labelText();
                         maximum = progress->maximum();
                         // Cancel is pressed from inside the layout's own signal, while two
                         // workers may have decoded pictures ahead.
                         progress->cancel();
                     });
    run.lay(run.files, 2);
    // The range counts every file handed in, the unreadable one included: 16.
    QCOMPARE(maximum, int(run.files.size()));
    // Reads the label text at the moment of cancel.
    QVERIFY2(shownWhenCancelled.contains(QStringLiteral("3 / 16")), qPrintable(shownWhenCancelled));
    // Nothing decoded ahead is placed after the cancel: the count stays at 3 and there is no slot
    // 4.
    QCOMPARE(run.state().maxid, 3);
    QVERIFY(!test::imagex(run.form2(), 4));
    // The dialog is gone and Command7 works again once the layout has ended.
    QVERIFY(!run.progress());
    QVERIFY(run.command7()->isEnabled());

    // What was kept is what laying the first three alone gives, and the next layout goes on
    // from it.
    Run alone;
    alone.fill();
    test::setCaptionKind(alone.program(), 1);
    // mid(0, 3) gives p01.jpg to p03.jpg, laid one by one.
    alone.lay(alone.files.mid(0, 3), 0);
    QCOMPARE(outcome(run).lines, outcome(alone).lines);
    // mid(3, 3) gives p04.jpg, p04x.jpg and p05.jpg; the unreadable file sits in the middle, so
    // both programs must skip it while going on from slot 3.
    run.lay(run.files.mid(3, 3), 2);
    alone.lay(alone.files.mid(3, 3), 0);
    QCOMPARE(outcome(run).lines, outcome(alone).lines);
}

// While one layout runs, neither the Command7 button nor a direct call to runLayoutStep may start
// a second layout.
void TestLayoutRun::secondLayoutIsRefusedWhileOneRuns()
{
    Run run;
    run.fill();
    run.form1().show();
    bool disabledMeanwhile = false;
    int maxidAfterSecondPress = -1;
    QObject::connect(run.form1().label(QStringLiteral("Label7")), &Label::captionChanged,
                     [&](const QString& number) {
                         if (number != QStringLiteral("2"))
                             return;
                         // Read before the click, so it reports the button's state during the
                         // first layout.
                         disabledMeanwhile = !run.command7()->isEnabled();
                         // Both ways are tried in turn; maxid read afterwards shows whether either
                         // one laid q5.jpg.
                         test::clickOn(run.command7());
                         runLayoutStep(run.program(), run.dir.path(), {QStringLiteral("q5.jpg")},
                                       2);
                         maxidAfterSecondPress = run.state().maxid;
                     });
    // The first eight names are p01 to p04, p04x, then p05 to p07, which holds seven pictures.
    const QStringList first = run.files.mid(0, 8);
    run.lay(first, 2);
    QVERIFY(disabledMeanwhile);
    QCOMPARE(maxidAfterSecondPress, 2);
    QCOMPARE(run.state().maxid, 7); // p04x.jpg is no picture
    // The seventh slot holds p07.jpg, the last of the eight names.
    QCOMPARE(QFileInfo(run.state().picpath(7)).fileName(), first.last());
    QVERIFY(run.command7()->isEnabled());
    // Once the first layout has ended the same file is accepted and becomes slot 8.
    run.lay({QStringLiteral("q5.jpg")}, 2);
    QCOMPARE(run.state().maxid, 8);
}

void TestLayoutRun::closingTheSheetDuringALayoutEndsIt()
{
    Run run;
    run.fill();
    QObject::connect(run.form1().label(QStringLiteral("Label7")), &Label::captionChanged,
                     [&](const QString& number) {
                         // Closes the sheet window after the second picture is laid, inside the
                         // layout.
                         if (number == QStringLiteral("2"))
                             run.form2().close();
                     });
    // The pictures laid so far are work not kept: the user is asked, and declines to keep.
    run.dialogs().answers = {1};
    run.lay(run.files, 2);
    // The program itself has ended, not only the layout.
    QVERIFY(run.started->ended);
    // None of the forms numbered 1 to 8 is still loaded once the program has ended.
    for (int n = 1; n <= 8; ++n)
        QVERIFY2(!run.program().loadedForm(n), qPrintable(QString::number(n)));
    // The save question is the only box raised.
    QCOMPARE(run.dialogs().boxes.size(), 1);
    QCOMPARE(run.dialogs().boxes[0].text, QStringLiteral("組写真の変更を保存しますか。"));
}

void TestLayoutRun::picturesBeyondTheBudgetAndNonFilesAreListed_data()
{
    QTest::addColumn<int>("workers");
    // Both ways of laying must list the same files with the same reasons.
    QTest::newRow("one by one") << 0;
    QTest::newRow("decoded ahead") << 2;
}

void TestLayoutRun::picturesBeyondTheBudgetAndNonFilesAreListed()
{
    QFETCH(int, workers);
    Run run;
    // Laid as slot 1.
    run.picture(QStringLiteral("a.jpg"), {640, 480});
    // Slots as wide as their proportions make them: gigabytes at the set height.
    QFile gif(run.dir.filePath(QStringLiteral("thin.gif")));
    QVERIFY(gif.open(QIODevice::WriteOnly));
    gif.write(test::thinGif(2000));
    gif.close();
    // Added by hand, since the GIF is written directly and not through picture().
    run.files << QStringLiteral("thin.gif");
    // One pixel high and 65500 wide, so at the set height the slot's width alone is beyond the
    // budget.
    run.picture(QStringLiteral("wide.jpg"), {65500, 1});
    // Names of pictures that are no files: reading them would never end or never begin.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), run.dir.filePath(QStringLiteral("zero.jpg"))));
    // A named pipe with owner read and write only; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(run.dir.filePath(QStringLiteral("pipe.jpg"))), 0600), 0);
    run.files << QStringLiteral("zero.jpg") << QStringLiteral("pipe.jpg");
    run.picture(QStringLiteral("b.jpg"), {300, 400});

    run.lay(run.files, workers);
    // Only a.jpg and b.jpg are laid; the skipped files take no numbers, so b.jpg is slot 2.
    QCOMPARE(run.state().maxid, 2);
    QCOMPARE(QFileInfo(run.state().picpath(2)).fileName(), QStringLiteral("b.jpg"));
    QCOMPARE(run.dialogs().boxes.size(), 1);
    // One box lists the four skipped files in the order they were handed in, each with its reason.
    QCOMPARE(run.dialogs().boxes.first().text,
             QStringLiteral("次のファイルは画像として読めなかったため、表示しませんでした。\n"
                            "thin.gif（枠の大きさだけで、メモリーの上限を超えます）\n"
                            "wide.jpg（枠の大きさだけで、メモリーの上限を超えます）\n"
                            "zero.jpg（通常のファイルではありません）\n"
                            "pipe.jpg（通常のファイルではありません）"));
}

void TestLayoutRun::slotBitmapsHoldNoAlphaThePictureLacks()
{
    Run run;
    // The colour of the opaque rectangle drawn into d.png, checked again at the end.
    const QColor colour(40, 150, 220);
    run.picture(QStringLiteral("a.jpg"), {640, 480});
    run.picture(QStringLiteral("b.bmp"), {400, 300});
    // A grey photo, a picture with see-through parts and a GIF with a transparent colour.
    QImage grey(640, 480, QImage::Format_Grayscale8);
    grey.fill(QColor(128, 128, 128));
    QVERIFY(grey.save(run.dir.filePath(QStringLiteral("c.jpg"))));
    QImage clear(400, 300, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // The rectangle from 100,75, 200 x 150 in size, sits in the middle of the 400 x 300 image, so
    // pixel 0,0 stays transparent and the centre 200,150 is painted.
    QPainter(&clear).fillRect(100, 75, 200, 150, colour);
    QVERIFY(clear.save(run.dir.filePath(QStringLiteral("d.png"))));
    run.copy(QStringLiteral("e.gif"), QStringLiteral("pictures/triangle.gif"));

    Form1& form = run.form1();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The folder the recorded dialogs give back when a folder is asked for.
    run.dialogs().folders = {run.dir.path()};
    // Command10 first, then every list entry is selected and Command7 pressed, the way a user
    // would do it.
    for (const char* button : {"Command10", "Command7"}) {
        if (QLatin1String(button) == QLatin1String("Command7"))
            form.file1()->selectAll();
        QPushButton* pushed = form.button(QString::fromLatin1(button));
        // Clicks through the window at the button's centre, mapped into form coordinates, so the
        // press goes through real mouse events.
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          pushed->mapTo(&form, pushed->rect().center()));
    }
    // Polls until five slots exist, since a layout started by a click ends later.
    QTRY_COMPARE(run.state().maxid, std::int16_t(5));

    // A picture without alpha keeps three bytes a pixel (a grey one one byte), one with
    // see-through parts keeps them; the sheet window shows the model's own bitmap.
    const QList<QPair<QString, bool>> expected = {
        {"a.jpg", false}, {"b.bmp", false}, {"c.jpg", false}, {"d.png", true}, {"e.gif", true}};
    for (int n = 1; n <= 5; ++n) {
        const SheetSlot* slot = run.program().sheet().slot(n);
        QVERIFY(slot);
        QCOMPARE(QFileInfo(slot->path).fileName(), expected[n - 1].first);
        const QImage& bitmap = slot->bitmap;
        QCOMPARE(bitmap.hasAlphaChannel(), expected[n - 1].second);
        if (!expected[n - 1].second) {
            QCOMPARE(bitmap.format(),
                     n == 3 ? QImage::Format_Grayscale8 : QImage::Format(slotBitmapFormat));
        }
        // The same pixel buffer: the sheet window shows the model's bitmap, with no pixel copy of
        // its own.
        QCOMPARE(bitmap.constBits(), test::imagex(run.form2(), n)->picture().constBits());
    }
    const QImage& withAlpha = run.program().sheet().slot(4)->bitmap;
    // The transparent corner of d.png is still transparent in the slot bitmap.
    QCOMPARE(qAlpha(withAlpha.pixel(0, 0)), 0);
    QCOMPARE(withAlpha.pixelColor(withAlpha.rect().center()), colour);
}

QTEST_MAIN(TestLayoutRun)
#include "tst_layoutrun.moc"
