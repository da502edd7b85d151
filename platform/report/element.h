// The printable elements of a report, addressed by name. A report is built from a table of
// ElementDef rows; at run time each element is an Element whose visibility, position, size,
// font, colours and text the program may change at any time (also from the events while the
// report is laid out). Changes stay until changed again: they are the report's standing settings.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace report {

class Band;

enum class ElementKind {
    Text,       // one line: fixed text, or the value of a bound field, or text set by code
    Memo,       // several lines: fixed lines, or a bound memo field; optional word wrap
    Line,       // a single or double line along one edge of its box
    Rectangle,  // a box with an outline and an optional fill
    CheckBox,   // a box ticked or not (set by code, or from a bound field)
    Image,      // a picture from blob bytes (bound blob field, or bytes set by code)
    Barcode39,  // Code 39 of the fixed text or of a bound field, with its readable text below
    Variable    // page number, page count, "Page n of m", date, running sum, count, record number
};

enum class Align { Left, Center, Right };

// The variable an element of kind Variable prints.
enum class VariableKind {
    PageNumber,     // "1"
    PageCount,      // "2" (known from the first pass)
    PageNofM,       // "Page 1 of 2"; a display format with %1 and %2 replaces the wording
    PrintDate,      // the date of the layout, display format or "MM/dd/yyyy"
    PrintTime,      // "hh:mm:ss AP" or the display format
    PrintDateTime,  // "MM/dd/yyyy hh:mm:ss AP" or the display format
    Sum,            // running sum of the bound field
    Count,          // running count of the records of the bound pipeline (of the data pipeline
                    // when the element names none)
    RecordNumber    // running number of the data pipeline's record being printed
};

// When a running Sum, Count or RecordNumber starts again from zero.
enum class Reset {
    Never,  // runs over the whole report ("the sums of the records printed so far")
    Page,   // at each new page
    Group   // at each start of the group named by resetGroup
};

enum class LineStyle { Single, Double };
// The edge of its box a line runs along. Auto: along the top when the box is wider than high,
// else along the left edge.
enum class LinePosition { Auto, Top, Bottom, Left, Right };
enum class CheckStyle { XInBox, PlainX };

struct Font {
    QString family = QStringLiteral("Arial");  // Arial and Courier New print as Liberation Sans / Mono
    double size = 10.0;                        // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font&) const = default;
};

// One row of a report's element table. Positions and sizes are in the report's unit, from the
// top-left corner of the band (the band starts at the page's left margin).
struct ElementDef {
    QString name;
    ElementKind kind = ElementKind::Text;
    QString band;  // the name of the band the element lies on
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    Font font{};
    Align align = Align::Left;
    // Field binding: the pipeline's name and the field ("dbbold2" "DQty"). Empty pipeline:
    // not bound; the element prints `text`.
    QString pipeline;
    QString field;
    // Fixed text (Text, Variable format), fixed lines separated by '\n' (Memo), the data of a
    // Barcode39 without binding, "Y" to tick an unbound CheckBox.
    QString text;
    // Display format of a bound value or a variable: ".00", "#", "#,0.00", "m/dd/yyyy", ...
    QString displayFormat;
    bool visible = true;
    // Text: grow or shrink to the text's width, keeping the left edge (Align::Left or Center)
    // or the right edge (Align::Right).
    bool autoSize = false;
    // Memo (and Text): break lines at word boundaries to the element's width.
    bool wordWrap = false;
    // Text of a fixed box (not auto-sized, not wrapped): a text wider than the box prints in a
    // smaller font that fits (down to 6 pt), and beyond that is cut at the box's edges.
    bool shrinkToFit = false;
    // Memo: grow downwards with its lines (and stretch a band that stretches).
    bool stretch = false;
    QColor color = Qt::black;             // text colour, line and outline colour
    QColor background = Qt::transparent;  // text background; Rectangle fill
    VariableKind variable = VariableKind::PageNumber;
    Reset reset = Reset::Never;
    QString resetGroup;
    LineStyle lineStyle = LineStyle::Single;
    LinePosition linePosition = LinePosition::Auto;
    double penWidth = 0.75;    // points: lines, outlines, check boxes
    double narrowBar = 0;      // Barcode39: narrow bar in the report's unit; 0: 0.01 in
    double ratio = 3.0;        // Barcode39: wide to narrow, 2.0 to 3.0
    bool readableText = true;  // Barcode39: print the data below the bars
};

class Element {
public:
    explicit Element(const ElementDef& def);

    // The definition as it stands now (with every change made at run time).
    const ElementDef& def() const { return def_; }
    // The design values, as the element was built; restore() returns to them.
    const ElementDef& design() const { return design_; }
    void restore();

    // Everything a program may change of the element (not its events), to put back later.
    struct State {
        ElementDef def;
        bool checked = false;
        QString checkedValue;
        CheckStyle checkStyle = CheckStyle::XInBox;
        QByteArray image;
        bool keepAspect = true;
    };
    State state() const { return {def_, checked_, checkedValue_, checkStyle_, image_, keepAspect_}; }
    void setState(const State& s);

    const QString& name() const { return def_.name; }
    ElementKind kind() const { return def_.kind; }
    const QString& bandName() const { return def_.band; }

    bool visible() const { return def_.visible; }
    void setVisible(bool visible) { def_.visible = visible; }
    void show() { def_.visible = true; }
    void hide() { def_.visible = false; }

    double left() const { return def_.x; }
    double top() const { return def_.y; }
    double width() const { return def_.w; }
    double height() const { return def_.h; }
    void setLeft(double x) { def_.x = x; }
    void setTop(double y) { def_.y = y; }
    void setWidth(double w) { def_.w = w; }
    void setHeight(double h) { def_.h = h; }
    void setPosition(double x, double y) {
        def_.x = x;
        def_.y = y;
    }
    void setSize(double w, double h) {
        def_.w = w;
        def_.h = h;
    }
    void moveBy(double dx, double dy = 0) {
        def_.x += dx;
        def_.y += dy;
    }

    const Font& font() const { return def_.font; }
    void setFont(const Font& font) { def_.font = font; }
    void setFontFamily(const QString& family) { def_.font.family = family; }
    void setFontSize(double points) { def_.font.size = points; }
    void setBold(bool bold) { def_.font.bold = bold; }
    void setItalic(bool italic) { def_.font.italic = italic; }
    void setUnderline(bool underline) { def_.font.underline = underline; }

    Align alignment() const { return def_.align; }
    void setAlignment(Align align) { def_.align = align; }
    bool autoSize() const { return def_.autoSize; }
    void setAutoSize(bool on) { def_.autoSize = on; }
    bool wordWrap() const { return def_.wordWrap; }
    bool shrinkToFit() const { return def_.shrinkToFit; }
    void setShrinkToFit(bool on) { def_.shrinkToFit = on; }
    void setWordWrap(bool on) { def_.wordWrap = on; }
    bool stretch() const { return def_.stretch; }
    void setStretch(bool on) { def_.stretch = on; }

    QColor color() const { return def_.color; }
    void setColor(const QColor& color) { def_.color = color; }
    QColor background() const { return def_.background; }
    void setBackground(const QColor& color) { def_.background = color; }
    // Rectangle fill (the same value as the background); Qt::transparent for none.
    void setFill(const QColor& color) { def_.background = color; }

    // Fixed text (caption). A bound element prints its field, not this text.
    const QString& text() const { return def_.text; }
    void setText(const QString& text) { def_.text = text; }
    // Memo lines (the fixed text split at '\n').
    QStringList lines() const;
    void setLines(const QStringList& lines);

    const QString& pipelineName() const { return def_.pipeline; }
    const QString& fieldName() const { return def_.field; }
    bool isBound() const { return !def_.pipeline.isEmpty() && !def_.field.isEmpty(); }
    void setBinding(const QString& pipeline, const QString& field);
    void clearBinding() { setBinding({}, {}); }

    const QString& displayFormat() const { return def_.displayFormat; }
    void setDisplayFormat(const QString& format) { def_.displayFormat = format; }

    // CheckBox: ticked by code (unbound), or from the bound field: ticked when its value is
    // true, or its text equals checkedValue() ("Y" unless set).
    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }
    const QString& checkedValue() const { return checkedValue_; }
    void setCheckedValue(const QString& value) { checkedValue_ = value; }
    CheckStyle checkStyle() const { return checkStyle_; }
    void setCheckStyle(CheckStyle style) { checkStyle_ = style; }

    // Image: bytes of a picture in any format Qt reads (PNG, JPEG, BMP); a bound blob field wins.
    const QByteArray& imageData() const { return image_; }
    void setImageData(const QByteArray& bytes) { image_ = bytes; }
    // Image: keep the picture's proportions inside the box (true), or stretch it to the box.
    bool keepAspect() const { return keepAspect_; }
    void setKeepAspect(bool keep) { keepAspect_ = keep; }

    // Barcode39: the data is the bound field or text(); text() is set by setData().
    void setData(const QString& data) { def_.text = data; }
    double narrowBar() const { return def_.narrowBar; }
    void setNarrowBar(double width) { def_.narrowBar = width; }
    double ratio() const { return def_.ratio; }
    void setRatio(double ratio) { def_.ratio = ratio; }
    bool readableText() const { return def_.readableText; }
    void setReadableText(bool on) { def_.readableText = on; }

    LineStyle lineStyle() const { return def_.lineStyle; }
    void setLineStyle(LineStyle style) { def_.lineStyle = style; }
    double penWidth() const { return def_.penWidth; }
    void setPenWidth(double points) { def_.penWidth = points; }

    VariableKind variable() const { return def_.variable; }
    void setVariable(VariableKind kind) { def_.variable = kind; }

    // Events, run while the report is laid out (in each pass), just before the element is
    // placed: before-print may change anything of the element (hide it, make it bold, ...);
    // get-text receives the text about to print (field value after its display format, or the
    // fixed text) and may change it.
    void setBeforePrint(std::function<void(Element&)> handler) { beforePrint_ = std::move(handler); }
    void setOnGetText(std::function<void(Element&, QString& text)> handler) { getText_ = std::move(handler); }
    const std::function<void(Element&)>& beforePrint() const { return beforePrint_; }
    const std::function<void(Element&, QString&)>& onGetText() const { return getText_; }

private:
    ElementDef def_;
    ElementDef design_;
    bool checked_ = false;
    QString checkedValue_ = QStringLiteral("Y");
    CheckStyle checkStyle_ = CheckStyle::XInBox;
    QByteArray image_;
    bool keepAspect_ = true;
    std::function<void(Element&)> beforePrint_;
    std::function<void(Element&, QString&)> getText_;
};

}  // namespace report
