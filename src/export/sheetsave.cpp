// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/sheetsave.h"

#include "app/program.h"
#include "browse/folderdialog.h"
#include "export/capture.h"
#include "export/form8.h"
#include "export/outputtarget.h"
#include "export/savenames.h"
#include "sheet/form2.h"
#include "sheet/sheetrenderer.h"
#include "toolkit/imagebox.h"
#include "toolkit/label.h"
#include "toolkit/screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QSaveFile>

namespace kumi {

namespace {

const QString messageTitle = QStringLiteral("メッセージ");
const QString cancelledText = QStringLiteral("保存を取止めます。");
const QString invalidText = QStringLiteral("保存フィルの指定が不正です。保存を中止します。");

QString tooLargeForJpegText(QSize size)
{
    return QStringLiteral(
               "組写真の画像（幅 %1 × 高さ %2 ピクセル）は，JPG形式の上限（65535ピクセル）を"
               "超えるため，JPG形式では保存できません（変換できるのは縦横とも%3ピクセ"
               "ルまでです）。「保存（組写真Bmp形式）」で保存してください。")
        .arg(size.width())
        .arg(size.height())
        .arg(jpegMaxSide);
}

} // namespace

SheetSave::SheetSave(Program& program)
    : QObject(&program), m_program(program), m_converter(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("SheetSave"));
}

SheetSave* SheetSave::of(Program& program)
{
    return program.findChild<SheetSave*>(QStringLiteral("SheetSave"), Qt::FindDirectChildrenOnly);
}

void SheetSave::showFailure()
{
    m_program.dialogs().messageBox(invalidText, MessageButtons::Ok, messageTitle);
}

bool SheetSave::asksavename(const QStringList& extensions, const QString& question)
{
    SharedState& state = m_program.state();
    state.browsemode = 2;
    choosefolder(m_program);
    if (state.savefolder.isEmpty()) {
        m_program.dialogs().messageBox(cancelledText, MessageButtons::Ok, messageTitle);
        return false;
    }
    state.savefolder = keptSaveFolder(state.savefolder);

    for (;;) {
        // Each round shows the dialog freshly loaded: the list of the folder as it is now,
        // an empty name box, the compression at "80".
        if (m_program.loadedForm(8)) {
            m_program.unload(8);
            state.saveabort = 0;
        }
        QPointer<Form8> dialog(&m_program.form8());
        dialog->label2()->setCaption(state.savefolder);
        dialog->showAndWait();
        if (state.saveabort == 1 || !dialog) {
            state.saveabort = 0;
            return false;
        }
        // The save's own extension is added once, also when it was typed.
        const QString typed = nameWithoutExtension(dialog->text1()->text(), extensions.last());
        state.fname = typed + QStringLiteral(".bmp");
        if (typed.isEmpty()) {
            m_program.dialogs().messageBox(cancelledText, MessageButtons::Ok, messageTitle);
            return false;
        }
        // A name that would leave the chosen folder, could not be written as typed or
        // would be cut short by the volume is refused before anything is written.
        if (!isPlainSaveName(typed) ||
            !fitsNameLimit(typed, extensions, nameLimitOf(state.savefolder))) {
            showFailure();
            return false;
        }
        // Each list entry of the name asks, and so does every file of the save that is
        // there without such an entry, so that nothing is replaced without a question.
        const QStringList entries = dialog->fileEntries();
        const QStringList replaced =
            matchingEntries(entries, typed, extensions) +
            unlistedExistingNames(entries, state.savefolder, typed, extensions);
        bool declined = false;
        for (qsizetype k = 0; k < replaced.size() && !declined; ++k) {
            declined = m_program.dialogs().messageBox(question, MessageButtons::OkCancel,
                                                      QStringLiteral("確認")) != answerOk;
        }
        if (!declined)
            return true;
    }
}

std::optional<QString> SheetSave::captureIntoBmp(const std::function<bool()>& readyToWrite)
{
    const SharedState& state = m_program.state();
    m_program.form2().bringToFront();
    const QString path = savePath(state.savefolder, state.fname);
    if (!QFileInfo(state.savefolder).isDir()) {
        showFailure();
        return std::nullopt;
    }
    if (readyToWrite && !readyToWrite())
        return std::nullopt;
    const OutputTarget target = outputTarget(path, sheetPicturePaths(m_program.sheet()));
    if (!target.writable()) {
        showFailure();
        return std::nullopt;
    }
    m_program.unload(8);
    // The whole sheet from the model: the window is neither moved nor minimized for it.
    if (!capturesheet(m_program.sheet(), target.path)) {
        showFailure();
        return std::nullopt;
    }
    return path;
}

void SheetSave::albumsave()
{
    m_program.state().saveabort = 0;
    m_program.dialogs().messageBox(
        QStringLiteral("一覧画像表示をBMP形式で保存します。 "
                       "保存先のフォルダーを指定した後にファイル名を入力してださい。") +
            QLatin1Char('\n') +
            QStringLiteral(" ファイル名指定例      gazou7     （拡張子記載は不可：  "
                           "拡張子「.BMP」自動追加）") +
            QLatin1Char('\n') + QStringLiteral("  "),
        MessageButtons::Ok, QStringLiteral("BMP形式保存"));
    if (!asksavename({QStringLiteral(".bmp")},
                     QStringLiteral("すでにBMP形式の同じ名前があります。上書きしますか。")))
        return;
    const std::optional<QString> path = captureIntoBmp();
    if (!path)
        return;
    m_program.dialogs().messageBox(
        QDir::toNativeSeparators(*path) +
            QStringLiteral("  "
                           "に保存が完了しました。大きなファイルですので，汎用のファイル変換ソフト"
                           "等で，小さなファイルに変換されることをお勧めします。"),
        MessageButtons::Ok, messageTitle);
}

void SheetSave::savejpg()
{
    SharedState& state = m_program.state();
    state.saveabort = 0;
    m_program.dialogs().messageBox(
        QStringLiteral("一覧画像表示を一旦BMP形式で仮保存し，それをJPG形式ファイルに変換作成します"
                       "。その後自動でBMP形式を削除します。 "
                       "保存先のフォルダーを指定した後にファイル名を入力してださい。") +
            QLatin1Char('\n') +
            QStringLiteral(
                " ファイル名指定例     gazou5    （拡張子記載は不可：拡張子「.JPG」自動追加）  ") +
            QLatin1Char('\n') + QStringLiteral("  "),
        MessageButtons::Ok, QStringLiteral("JPG形式保存について"));
    if (!asksavename(
            {QStringLiteral(".bmp"), QStringLiteral(".jpg")},
            QStringLiteral("すでにBMP形式かJPG形式で同じ名前があります。上書きしますか。")))
        return;
    // Everything the conversion needs is checked before the temporary BMP file is written:
    // a percentage of one byte, a converter that loads, a sheet a JPEG can hold.
    const std::optional<unsigned char> quality = qualityByte(state.jpgrate);
    QString jpegPath;
    const auto readyToConvert = [this, &quality, &state, &jpegPath] {
        if (!quality || !m_converter.load()) {
            showFailure();
            return false;
        }
        const QSize size = SheetRenderer(m_program.sheet()).pixelSize();
        if (!fitsJpeg(size)) {
            m_program.dialogs().messageBox(tooLargeForJpegText(size), MessageButtons::Ok,
                                           messageTitle);
            return false;
        }
        const QString bmpPath = savePath(state.savefolder, state.fname);
        const OutputTarget jpeg =
            outputTarget(jpegPathFor(bmpPath), sheetPicturePaths(m_program.sheet()));
        if (!jpeg.writable()) {
            showFailure();
            return false;
        }
        jpegPath = jpeg.path;
        // The BMP is the save's scratch file, deleted at its end: a link at its name, which
        // the user agreed to replace, goes, so that what it points to is never written.
        if (QFileInfo(bmpPath).isSymLink() && !QFile::remove(bmpPath)) {
            showFailure();
            return false;
        }
        return true;
    };
    const std::optional<QString> bmpPath = captureIntoBmp(readyToConvert);
    if (!bmpPath)
        return;
    const std::optional<short> result = m_converter.savetoJpeg(*bmpPath, jpegPath, *quality);
    if (!result) {
        showFailure();
        return;
    }
    if (*result != 0) {
        m_program.dialogs().messageBox(QStringLiteral("エラーが発生しました。"), MessageButtons::Ok,
                                       messageTitle);
        return;
    }
    QFile::remove(*bmpPath);
    m_program.dialogs().messageBox(
        QStringLiteral("JPG画像完成！  指定フォルダーにJPG形式で作成されました。"),
        MessageButtons::Ok, messageTitle);
}

} // namespace kumi
