// The one form of setupquiz: nine pages of questions, built from their rows, with Back, Next and
// Exit below them. Every answer goes straight into its record; the decisions are the
// questionnaire's.
#pragma once

#include "questionnaire.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace sys {
class Launcher;
class Settings;
}  // namespace sys
namespace ui {
class DbImage;
class FormBuilder;
class MessageService;
class NumberEntry;
struct ControlDecl;
}  // namespace ui

namespace setupquiz {

class PictureDialog;

class Tfmmain : public QMainWindow {
    Q_OBJECT
public:
    Tfmmain(sys::Settings& settings, ui::MessageService& messages, sys::Launcher& launcher, PictureDialog& pictures,
            QWidget* parent = nullptr);
    ~Tfmmain() override;

    void FormShow();
    void btnNextClick();
    void btnBackClick();
    void btnExitClick();
    // What a page does each time it is shown (1 to 9).
    void TabSheetShow(int page);
    void LoadLogoClick();
    void DeleteLogoClick();

    Questionnaire& questionnaire() { return quiz_; }
    // The program ended at the start, without showing the questions.
    bool ended() const { return ended_; }
    // How often a page has been shown (1 to 9).
    int pageShows(int page) const { return pageShows_.value(page); }
    int currentPage() const;
    // The control built for a row, by its object name.
    QWidget* control(const QString& name) const { return controls_.value(name); }

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* lblDOTHazRegNo = nullptr;
    ui::DbImage* eLogo = nullptr;
    QAction* LoadLogo1 = nullptr;
    QAction* DeleteLogo1 = nullptr;
    QCheckBox* erunbol = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildPage(const Page& page);
    QWidget* buildControl(ui::FormBuilder& builder, const ui::ControlDecl& row);
    void onPageChanged(int index);
    // Every number field on screen holds a number it stores; says why not otherwise.
    bool numbersStored(int page);

    sys::Settings& settings_;
    ui::MessageService& messages_;
    PictureDialog& pictures_;
    Questionnaire quiz_;
    QHash<QString, QWidget*> controls_;
    QHash<int, int> pageShows_;
    QList<ui::NumberEntry*> numbers_;
    bool shown_ = false;
    bool ended_ = false;
    bool finished_ = false;
};

}  // namespace setupquiz
