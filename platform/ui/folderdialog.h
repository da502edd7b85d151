// The folder-selection dialog as a service that tests replace.
#pragma once

#include <QString>

class QWidget;

namespace ui {

class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // Lets the user pick or create a folder; returns it, or an empty string when cancelled.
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
    QString chooseFolder(const QString&, const QString&, const QString&) override {
        ++calls;
        return answer_;
    }
    int calls = 0;

private:
    QString answer_;
};

}  // namespace ui
