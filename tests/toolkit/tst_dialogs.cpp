// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

using namespace kumi;

namespace {

// Runs `answer` on the next modal dialog once it is up, as a person would look at it.
void whenModalShows(std::function<void(QWidget*)> answer)
{
    // The timer owns itself. It polls every 10 ms until a visible modal widget exists, then calls
    // answer once. Polling is needed because the dialog call blocks inside its own event loop, so
    // the answer has to be armed before that call and run from within that loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        // activeModalWidget is null before the dialog opens, and the widget may exist before it is
        // shown, so the timer keeps polling in both cases.
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before answer runs, so nothing fires again while answer spins the
        // event loop through a click or QTRY_VERIFY.
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

// A button's text without its shortcut mark ("選択(&C)" reads "選択").
QString shownText(const QPushButton* button)
{
    // The pattern removes a bracketed mark such as "(&C)" first, then any lone ampersand, so "&OK"
    // reads "OK". It is static so it is compiled only once.
    static const QRegularExpression mark(QStringLiteral("\\(&.\\)|&"));
    return button->text().remove(mark);
}

// The texts of the visible buttons, sorted so that comparisons do not depend on the order in which
// the platform lays the buttons out.
QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible())
            texts << shownText(button);
    texts.sort();
    return texts;
}

// Clicks the button reading `text`; without one, closes the dialog so the test goes on.
void clickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && shownText(button) == text) {
            // The click goes to the window at the button's centre, mapped into window coordinates,
            // so it takes the path a real mouse click would.
            QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                              button->mapTo(button->window(), button->rect().center()));
            return;
        }
    }
    // Rejecting the dialog makes the blocking call return, so a missing button shows up as a
    // failed comparison rather than a hung test.
    qobject_cast<QDialog*>(dialog)->reject();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void messageBoxButtonsSpeakJapanese();
    void folderDialogSpeaksJapaneseAndStartsWhereAsked();
    void folderDialogColumnsInJapanese();
};

void TestDialogs::messageBoxButtonsSpeakJapanese()
{
    Program program; // the program's own dialogs, with Qt's texts as the program loads them
    QStringList seen;
    // Armed before messageBox, which blocks until the box closes.
    whenModalShows([&seen](QWidget* box) {
        seen = buttonTexts(box);
        clickButton(box, QStringLiteral("キャンセル"));
    });
    const int answer =
        program.dialogs().messageBox(QStringLiteral("保存しますか？"), MessageButtons::OkCancel);
    // After sorting, "OK" comes before the katakana word because Latin letters have lower code
    // units.
    QCOMPARE(seen, (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    // Clicking the cancel button must give answerCancel.
    QCOMPARE(answer, answerCancel);
}

void TestDialogs::folderDialogSpeaksJapaneseAndStartsWhereAsked()
{
    Program program;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("写真")));
    const QString chosen = QDir(dir.path()).filePath(QStringLiteral("写真"));
    QString openedAt;
    QStringList buttons;
    QStringList labels;
    // Capturing by reference is fine because chooseFolder blocks until the dialog has closed, so
    // every local outlives the lambda.
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        openedAt = dialog->directory().absolutePath();
        buttons = buttonTexts(dialog);
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels << label->text().remove(u'&');
        // Typing the full path into the line edit makes the select button accept that folder
        // rather than the starting directory.
        dialog->findChild<QLineEdit*>()->setText(chosen);
        clickButton(dialog, QStringLiteral("選択"));
    });
    const QString result =
        program.dialogs().chooseFolder(QStringLiteral("フォルダを指定します。"), dir.path());
    QCOMPARE(openedAt, QDir(dir.path()).absolutePath());
    QCOMPARE(buttons, (QStringList{QStringLiteral("キャンセル"), QStringLiteral("選択")}));
    // "Look in:", "Directory:" and "Files of type:" all in Japanese.
    for (const QString& label : labels)
        QVERIFY2(!label.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))),
                 qPrintable(label));
    // This check keeps the loop above from passing when no label was found at all.
    QVERIFY(!labels.isEmpty());
    QCOMPARE(result, QDir::toNativeSeparators(chosen));
}

// The type column and the dates of the folder dialog read as a Japanese user writes them,
// whatever the system's locale (this test runs under LANG=C.UTF-8 as well).
void TestDialogs::folderDialogColumnsInJapanese()
{
    Program program;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("写真")));
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("写真"));
    // 13 December 2026, 9:05 in the morning, local time.
    const QDateTime taken(QDate(2026, 12, 13), QTime(9, 5, 7));
    // Access and modification times are both set to taken, with zero nanoseconds. Flags 0 follows
    // symlinks, and utimensat returns 0 on success.
    const timespec times[2] = {{taken.toSecsSinceEpoch(), 0}, {taken.toSecsSinceEpoch(), 0}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
    QString type;
    QString date;
    QStringList headers;
    whenModalShows([&](QWidget* modal) {
        // Closed also when a check fails.
        const auto close = qScopeGuard([modal] { qobject_cast<QDialog*>(modal)->reject(); });
        auto* view = modal->findChild<QTreeView*>();
        QVERIFY(view);
        QAbstractItemModel* model = view->model();
        // The row is looked up afresh on each call because rows can move while the listing fills
        // in. It gives -1 while the folder is absent.
        const auto row = [&]() -> int {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                if (model->index(r, 0, view->rootIndex()).data() == QStringLiteral("写真"))
                    return r;
            return -1;
        };
        // The folder is read in the background.
        QTRY_VERIFY(row() >= 0);
        QTRY_VERIFY(!model->index(row(), 3, view->rootIndex()).data().toString().isEmpty());
        type = model->index(row(), 2, view->rootIndex()).data().toString();
        date = model->index(row(), 3, view->rootIndex()).data().toString();
        // Neither is cut short.
        for (int c : {2, 3}) {
            const QString text = model->index(row(), c, view->rootIndex()).data().toString();
            // The width must be strictly wider than the text's advance, so the text is not elided.
            QVERIFY2(view->columnWidth(c) > view->fontMetrics().horizontalAdvance(text),
                     qPrintable(text));
        }
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
            if (!view->isColumnHidden(c))
                headers << model->headerData(c, Qt::Horizontal).toString();
    });
    program.dialogs().chooseFolder(QStringLiteral("フォルダを指定します。"), dir.path());
    QCOMPARE(type, QStringLiteral("フォルダー"));
    // From 9:05:07 the seconds are dropped, and the hour has no leading zero.
    QCOMPARE(date, QStringLiteral("2026/12/13 9:05"));
    QVERIFY(!headers.isEmpty());
    for (const QString& header : headers)
        QVERIFY2(!header.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(header));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
