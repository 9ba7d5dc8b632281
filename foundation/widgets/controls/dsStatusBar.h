#pragma once

#include <QColor>
#include <QFont>
#include <QStatusBar>
#include <QString>

#include <memory>
#include <vector>

enum TdsStatusPanelBevel { pbNone, pbLowered, pbRaised };
// psText: drawn in the bar's font and colours; psOwnerDraw: in the panel's own font and colour.
enum TdsStatusPanelStyle { psText, psOwnerDraw };

class TdsStatusBar;
class TdsStatusPanels;

class TdsStatusPanel
{
public:
    explicit TdsStatusPanel(TdsStatusPanels *Collection);

    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    // Horizontal only: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment Value);
    TdsStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TdsStatusPanelBevel Value);
    TdsStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TdsStatusPanelStyle Value);
    const QFont &Font() const { return FFont; }
    void SetFont(const QFont &Value);
    // Invalid: the bar's window-text colour.
    const QColor &FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &Value);

    void Assign(const TdsStatusPanel &Source);
    int Index() const;

private:
    void Changed();

    TdsStatusPanels *FCollection;
    QString FText;
    int FWidth = 90;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    TdsStatusPanelBevel FBevel = pbLowered;
    TdsStatusPanelStyle FStyle = psOwnerDraw;
    QFont FFont;
    QColor FFontColor;
};

class TdsStatusPanels
{
public:
    explicit TdsStatusPanels(TdsStatusBar *StatusBar);

    TdsStatusPanel *Add();
    TdsStatusPanel *GetItem(int Index) const { return FItems.at(std::size_t(Index)).get(); }
    int Count() const { return int(FItems.size()); }
    int IndexOf(const TdsStatusPanel *Panel) const;
    void Clear();
    void Assign(const TdsStatusPanels &Source);
    // Item nullptr: the parts themselves changed.
    void Update(TdsStatusPanel *Item);

private:
    TdsStatusBar *FStatusBar;
    std::vector<std::unique_ptr<TdsStatusPanel>> FItems;
};

// A row of panels, or one simple text across the whole bar; 20 pixels high.
class TdsStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit TdsStatusBar(QWidget *Parent = nullptr);

    TdsStatusPanels &Panels() { return FPanels; }
    void SetPanels(const TdsStatusPanels &Value) { FPanels.Assign(Value); }

    const QString &SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString &Value);
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    // What the user wants; the grip shows only where ValidateSizeGrip allows it.
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    bool UseSystemFont() const { return FUseSystemFont; }
    void SetUseSystemFont(bool Value);

    // Where panel Index is painted; an empty rectangle for a panel beyond the parts.
    QRect PanelRect(int Index) const;

protected:
    // Owner-drawn panels: the text in the panel's font on one line, centred vertically.
    virtual void DrawPanel(QPainter &Painter, const TdsStatusPanel &Panel, const QRect &Rect);

    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TdsStatusPanels;
    void UpdatePanel(int Index);
    void ValidateSizeGrip();
    void SyncToSystemFont();
    QList<QRect> PartRects() const;
    void DrawPart(QPainter &Painter, const QRect &Rect, TdsStatusPanelBevel Bevel);

    TdsStatusPanels FPanels;
    QString FSimpleText;
    bool FSimplePanel = false;
    bool FSizeGrip = true;
    bool FUseSystemFont = true;
};
