// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/browseconnections.h"

#include "app/form1.h"
#include "app/program.h"
#include "browse/drivelist.h"
#include "browse/filelist.h"
#include "browse/folderdialog.h"
#include "browse/folderlist.h"
#include "browse/folderpath.h"
#include "browse/lastfolder.h"
#include "browse/volumes.h"
#include "toolkit/label.h"

#include <QDir>
#include <QPushButton>

namespace kumi {

namespace {

// The folder a volume opens on: the current folder when it lies on that volume, as a drive
// keeps its own current folder, else the volume's root.
QString openingFolder(const DriveList& drives, const QString& root)
{
    const QString current = QDir::toNativeSeparators(QDir::currentPath());
    const QList<Volume>& volumes = drives.volumes();
    const int index = volumeIndexFor(volumes, current);
    if (index >= 0 && volumes[index].root == root)
        return current;
    return root;
}

} // namespace

void installBrowse(Program& program)
{
    Form1& form = program.form1();
    DriveList* drive1 = form.drive1();
    FolderList* dir1 = form.dir1();
    FileList* file1 = form.file1();

    // A volume that cannot be read leaves the folder list where it was.
    QObject::connect(drive1, &DriveList::changed, dir1, [drive1, dir1](const QString& root) {
        dir1->setFolder(openingFolder(*drive1, root));
    });

    QObject::connect(dir1, &FolderList::changed, file1,
                     [&program, &form, file1](const QString& folder) {
                         file1->setFolder(folder);
                         rememberFolder(folder);
                         program.state().fname = fnameFromFolder(file1->folder());
                         if (Label* label4 = form.folderLabel())
                             label4->setCaption(program.state().fname);
                     });

    // After a cancel the empty folder reaches neither list, so both keep theirs.
    if (QPushButton* command10 = form.folderButton()) {
        QObject::connect(command10, &QPushButton::clicked, &form, [&program, file1, dir1] {
            program.state().browsemode = 1;
            choosefolder(program);
            file1->setFolder(program.state().showfolder);
            dir1->setFolder(program.state().showfolder);
        });
    }
}

} // namespace kumi
