// The folder-selection dialog as a service that tests replace.
#pragma once

#include <QString>

class QWidget;

namespace ui {

class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // Lets the user pick or create a folder; returns it, or an empty string when cancelled. The
    // caption names the window; the title tells the user what to pick and is shown above the
    // folders.
    virtual QString chooseFolder(const QString& caption, const QString& title, const QString& startFolder) = 0;
};

class QtFolderDialog : public FolderDialog {
public:
    explicit QtFolderDialog(QWidget* parent = nullptr) : parent_(parent) {}
    QString chooseFolder(const QString& caption, const QString& title, const QString& startFolder) override;

private:
    QWidget* parent_;
};

class ScriptedFolderDialog : public FolderDialog {
public:
    explicit ScriptedFolderDialog(QString answer) : answer_(std::move(answer)) {}
    QString chooseFolder(const QString& caption, const QString& title, const QString& startFolder) override {
        ++calls;
        this->caption = caption;
        this->title = title;
        this->startFolder = startFolder;
        return answer_;
    }
    int calls = 0;
    QString caption, title, startFolder;  // of the last call

private:
    QString answer_;
};

}  // namespace ui
