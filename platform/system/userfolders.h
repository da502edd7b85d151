// Special folders of the desktop.
#pragma once

#include <QString>

namespace sys {

// The user's documents folder.
QString documentsFolder();
// The folder that all users share for documents: on Windows the common-documents folder; on other
// systems there is none, and the user's documents folder stands in.
QString commonDocumentsFolder();

}  // namespace sys
