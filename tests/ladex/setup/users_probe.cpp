// A second program on the users of a data folder:
//   users_probe login <folder> <user name> <password>
//     starts as the program does (a data module of its own over the folder) and presses "Log In":
//     prints "in <level>" when the user gets in, else "refused <status bar text>".
//   users_probe hold <folder>
//     takes a write of the users table and keeps it, as a workstation in the middle of saving
//     does: prints "ready" and holds it until a line (or the end) on its input.
//   users_probe edit <folder> <user name>
//     holds that user in edit: prints "ready" and holds it until a line (or the end) on its input.
#include "ladex/startup/login.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/transaction.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <stdexcept>
#include <iostream>
#include <string>

namespace {

class NoMainWindow : public ladex::LoginView {
public:
    void setStatusText(const QString& text) override { status = text; }
    void setEditRed(Edit, bool) override {}
    void focusEdit(Edit) override {}
    void prcSetDisplay() override {}
    void applyUserLevel(const QString&) override {}
    void showMainModal() override { shown = true; }
    QString status;
    bool shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (!((cmd == "login" && argc == 5) || (cmd == "hold" && argc == 3) || (cmd == "edit" && argc == 4))) {
        std::cerr << "usage: users_probe login <folder> <user name> <password> | hold <folder> | edit <folder> "
                     "<user name>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        if (cmd == "hold") {
            tables::Transaction write(dm.AdsConnection1, {QStringLiteral("FLPW")});
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        dm.dbflpw.setIndexName(QStringLiteral("UNAME"));
        dm.dbflpw.open();
        if (cmd == "edit") {
            if (!dm.dbflpw.findKey({QString::fromLocal8Bit(argv[3])})) throw std::runtime_error("no such user");
            dm.dbflpw.edit();
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            dm.dbflpw.cancel();
            return 0;
        }
        dm.dbctrl.open();
        NoMainWindow view;
        ladex::LoginRules login(state, dm, view);
        try {
            login.btnEnterClick(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        } catch (const ladex::ProgramEnd&) {
            // The main window of a good log-in has closed.
        }
        if (view.shown)
            std::cout << "in " << state.UserLevel.toStdString() << std::endl;
        else
            std::cout << "refused " << view.status.toStdString() << std::endl;
        dm.disconnect();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
