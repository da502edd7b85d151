// The tracking-link screen: the link formula of one carrier (five parts, the part the PRO number
// follows, whether its dashes go) with a live preview on a sample PRO number. Created once at
// program start and shown modally for the carriers dataset's current record; every way out posts
// the carrier when it was changed.
#pragma once

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class TfmEmailTrackingLink : public QDialog {
    Q_OBJECT
public:
    TfmEmailTrackingLink(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);
    ~TfmEmailTrackingLink() override;

    // Shows the screen modally for the carriers dataset's current record.
    void showModalForCurrentCarrier();

    static const QString kCaption;  // "Email Tracking Link Setup"

    // Runs the preview from what the controls show now.
    void prccreatelinklabel();
    QString preview() const;

    QWidget* control(const QString& name) const { return controls_.value(name); }
    // The controls in focus order.
    static QStringList focusOrder();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPosition();
    void postCarrier();

    TDM& dm_;
    ui::MessageService& messages_;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> parts_;
    QSpinBox* position_ = nullptr;
    QCheckBox* strip_ = nullptr;
    QLabel* link_ = nullptr;
    bool loading_ = false;
};

}  // namespace ladex
