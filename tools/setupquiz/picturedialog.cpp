/*
 * Shows the platform's open-file dialog over the stored parent, limited by the given filter.
 */
#include "picturedialog.h"

#include <QFileDialog>

namespace setupquiz {

QString QtPictureDialog::choosePicture(const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

}  // namespace setupquiz
