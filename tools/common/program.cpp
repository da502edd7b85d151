#include "program.h"

#include <QWidget>

namespace tools {

Program::Program(int& argc, char** argv, const QString& title) : app_(argc, argv) {
    QApplication::setApplicationName(title);
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
}

int Program::run(QWidget& mainForm) {
    mainForm.show();
    return QApplication::exec();
}

}  // namespace tools
