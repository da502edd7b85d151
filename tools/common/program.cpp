/*
 * Makes the application first, names it and hands it the program's message service, which the
 * destructor takes back before the members go.
 */
#include "program.h"

#include <QWidget>

namespace tools {

Program::Program(int& argc, char** argv, const QString& title) : app_(argc, argv) {
    QApplication::setApplicationName(title);
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
    app_.setMessageService(&messages_);
}

Program::~Program() {
    // The destructor body runs before messages_ is destroyed, so the application never keeps a
    // pointer to a dead service.
    app_.setMessageService(nullptr);
}

int Program::run(QWidget& mainForm) {
    mainForm.show();
    return QApplication::exec();
}

}  // namespace tools
