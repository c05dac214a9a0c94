// The form toolkit drawn with Qt 6 Widgets.
#include <windows.h>

#include <formkit.h>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "native_toolkit.h"
#include "error_boxes.h"
#include "qt_memo.h"

namespace formkit {
namespace {

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class ToolkitApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  // Called when the desktop switches its palette, a dark one at sunset say.
  std::function<void()> onPaletteChange;

  bool event(QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange && onPaletteChange) AtQtsCall(onPaletteChange);
    return QApplication::event(event);
  }
};

// System colours by their index, as the palette of the running desktop has them.
QColor ColorOf(TColor color, const QPalette& palette) {
  if ((color & clSystemColor) != clSystemColor) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  switch (color) {
    case clWindow:
      return palette.color(QPalette::Base);
    case clWindowText:
      return palette.color(QPalette::WindowText);
    case clBtnText:
      return palette.color(QPalette::ButtonText);
    default:
      return palette.color(QPalette::Button);
  }
}

// Faces that stored forms name but Linux desktops lack, with an installed
// face of the same metrics.
constexpr std::pair<const char*, const char*> kSubstitutes[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
};

QString InstalledFamily(const QString& name) {
  const QStringList families = QFontDatabase::families();
  if (families.contains(name)) return name;
  for (const auto& [missing, substitute] : kSubstitutes)
    if (name == QString::fromUtf8(missing) && families.contains(QString::fromUtf8(substitute)))
      return QString::fromUtf8(substitute);
  return {};
}

// A face the system lacks becomes a fixed-pitch one, so that text laid out
// in columns stays in them.
QFont FontOf(const TFont& font) {
  const QString family = InstalledFamily(Text(font.Name));
  QFont qfont = family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(family);
  if (!family.isEmpty()) qfont.setStyleHint(QFont::TypeWriter);
  // Negative heights are the character height; positive ones the cell height,
  // which Qt has no setting for, so both set the em height here.
  qfont.setPixelSize(std::max(1, std::abs(font.Height)));
  qfont.setBold(font.Style & fontBold);
  qfont.setItalic(font.Style & fontItalic);
  qfont.setUnderline(font.Style & fontUnderline);
  qfont.setStrikeOut(font.Style & fontStrikeOut);
  return qfont;
}

// The control's colours, system colours taken from the desktop's palette as
// it is now; a text area's own colour is that of the area it types in too.
void Paint(QWidget& widget, const TControl& control) {
  QPalette palette = QApplication::palette(&widget);
  const QColor text = ColorOf(control.EffectiveFont().Color, palette), own = ColorOf(control.Color, palette);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Window, own);
  if (qobject_cast<QAbstractScrollArea*>(&widget) != nullptr) palette.setColor(QPalette::Base, own);
  widget.setPalette(palette);
}

class QtNative {
 public:
  virtual ~QtNative() = default;
  virtual QWidget* widget() const = 0;
};

// A native control that owns its widget unless Qt has already destroyed it with its parent.
template <typename Base>
class OwnedWidget : public Base, public QtNative {
 public:
  explicit OwnedWidget(QWidget* widget) : widget_(widget) {}
  ~OwnedWidget() override { delete widget_.data(); }
  void SetBounds(const TRect& r) override {
    if (widget_) widget_->setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
  void SetFont(const TFont& font) override {
    if (widget_) widget_->setFont(FontOf(font));
  }
  QWidget* widget() const override { return widget_.data(); }

 private:
  QPointer<QWidget> widget_;
};

QWidget* WidgetOf(NativeControl& native) { return dynamic_cast<QtNative&>(native).widget(); }

class FormWindow final : public QWidget {
 public:
  explicit FormWindow(TForm& form) : form_(form) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    AtQtsCall([&] { form_.ClientResized(event->size().width(), event->size().height()); });
  }

 private:
  TForm& form_;
};

class QtWindow final : public OwnedWidget<NativeWindow> {
 public:
  explicit QtWindow(FormWindow* window) : OwnedWidget(window) {}

  void SetTabChain(const std::vector<NativeControl*>& chain) override {
    chain_.clear();
    for (NativeControl* native : chain) chain_.push_back(WidgetOf(*native));
    for (std::size_t i = 1; i < chain_.size(); ++i) QWidget::setTabOrder(chain_[i - 1], chain_[i]);
  }

  void Show() override {
    widget()->show();
    if (!chain_.empty() && chain_.front()) chain_.front()->setFocus(Qt::OtherFocusReason);
  }

 private:
  std::vector<QPointer<QWidget>> chain_;
};

// Fills its strip with its colour and draws its caption centred.
class PanelWidget final : public QWidget {
 public:
  PanelWidget(TPanel& panel, QWidget* parent) : QWidget(parent), panel_(panel) { setFocusPolicy(Qt::NoFocus); }
  const TPanel& panel() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    AtQtsCall([this] { Paint(); });
  }

 private:
  void Paint() {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const auto bevel = [&](TBevel cut, QRect r) {
      if (cut == bvNone) return;
      const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
      painter.setPen(cut == bvRaised ? light : dark);
      painter.drawLine(r.topLeft(), r.topRight());
      painter.drawLine(r.topLeft(), r.bottomLeft());
      painter.setPen(cut == bvRaised ? dark : light);
      painter.drawLine(r.bottomLeft(), r.bottomRight());
      painter.drawLine(r.topRight(), r.bottomRight());
    };
    bevel(panel_.BevelOuter, rect());
    bevel(panel_.BevelInner, rect().adjusted(1, 1, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, Text(panel_.Caption));
  }

  TPanel& panel_;
};

// To a screen reader the panel is what it shows: a label with its caption.
class PanelAccessible final : public QAccessibleWidget {
 public:
  explicit PanelAccessible(PanelWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText), widget_(widget) {}
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? Text(widget_->panel().Caption) : QAccessibleWidget::text(kind);
  }

 private:
  PanelWidget* widget_;
};

// Either Enter key, the main one or the keypad's, presses a focused button,
// as Space does.
class ButtonWidget final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
      click();
      return;
    }
    AtQtsCall([&] { QPushButton::keyPressEvent(event); });
  }
};

QAccessibleInterface* AccessibleOf(const QString&, QObject* object) {
  if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new PanelAccessible(panel);
  if (auto* memo = dynamic_cast<MemoEdit*>(object)) return new MemoAccessible(memo);
  return nullptr;
}

class QtMemo final : public OwnedWidget<NativeMemo> {
 public:
  explicit QtMemo(MemoEdit* edit) : OwnedWidget(edit), edit_(edit) {}
  void AppendLines(std::span<const std::string> pieces, bool continues) override {
    edit_->AppendLines(pieces, continues);
  }
  std::string Text() const override { return edit_->toPlainText().toStdString(); }

 private:
  MemoEdit* edit_;
};

// The factor QT_SCREEN_SCALE_FACTORS gives a screen, as Qt reads it: a list
// parted by ';' of factors by position, or of name=factor.
double ScreenScaleFactor(const QScreen& screen) {
  const QStringList entries = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").split(u';', Qt::SkipEmptyParts);
  const qsizetype position = QGuiApplication::screens().indexOf(&screen);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QStringList parts = entries[i].split(u'=');
    bool number = false;
    const double factor = parts.last().toDouble(&number);
    if (number && factor > 0 && (parts.size() == 2 ? parts.first() == screen.name() : i == position)) return factor;
  }
  return 1;
}

// Qt's messages while the application object starts; a fatal one ends the
// program with one line that says why. Qt's fatal message when no platform
// plugin would start says only that; the cause is then the last warning
// before it (say, "could not connect to display :1"), not the first, which
// may be about something else (a locale, a runtime folder).
class StartupMessages {
 public:
  StartupMessages() : previous_(qInstallMessageHandler(OnMessage)) { listening_ = this; }
  ~StartupMessages() {
    qInstallMessageHandler(previous_);
    listening_ = nullptr;
  }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

 private:
  // Qt's handler takes no context of its own: this finds the one listening.
  static inline StartupMessages* listening_ = nullptr;

  static void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QString& lastWarning = listening_->lastWarning_;
    // Qt's plugin loader adds hints of its own after the failure (Qt 6.8
    // names a cursor library whatever the cause): the cause is the platform's.
    const bool pluginLoader = context.category != nullptr && std::strcmp(context.category, "qt.qpa.plugin") == 0;
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !pluginLoader) lastWarning = message;
    if (type != QtFatalMsg) return;
    const bool noPluginStarted = message.contains(QLatin1String("no Qt platform plugin could be initialized"));
    const QString reason =
        noPluginStarted && !lastWarning.isEmpty() ? lastWarning : message.section(QChar::LineFeed, 0, 0);
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name, qPrintable(reason));
    std::_Exit(1);
  }

  QtMessageHandler previous_;
  QString lastWarning_;
};

class QtToolkit final : public NativeToolkit {
 public:
  QtToolkit() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform.startsWith("xcb")) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      throw std::runtime_error(std::string(program_invocation_short_name) +
                               ": cannot open a window: no display (DISPLAY is not set)");
    // The toolkit scales forms for the screen's density itself.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    {
      const StartupMessages messages;
      application_ = std::make_unique<ToolkitApplication>(argc_, argv_);
    }
    application_->onPaletteChange = [this] { RepaintAll(); };
    QAccessible::installFactory(AccessibleOf);
    // A platform can start with no screen at all (a frame buffer that is not
    // there, a compositor with no output): there is nothing to show the window on.
    if (QGuiApplication::primaryScreen() == nullptr)
      throw std::runtime_error(std::string(program_invocation_short_name) + ": cannot open a window: no screen");
    if (HRSRC icon = FindResourceA(nullptr, "MAINICON", RT_GROUP_ICON)) {
      QPixmap picture;
      picture.loadFromData(static_cast<const uchar*>(LockResource(LoadResource(nullptr, icon))),
                           SizeofResource(nullptr, icon));
      QApplication::setWindowIcon(QIcon(picture));
    }
    // The desktop entry the program names, if any: docks and switchers match
    // the window to it by this (on Wayland the window's app_id).
    if (HRSRC entry = FindResourceA(nullptr, "DESKTOPENTRY", RT_RCDATA)) {
      QGuiApplication::setDesktopFileName(
          QString::fromUtf8(static_cast<const char*>(LockResource(LoadResource(nullptr, entry))),
                            static_cast<qsizetype>(SizeofResource(nullptr, entry))));
    }
  }

  // The desktop's own density (Xft.dpi, say), which the forms' density rule
  // follows; any scale the session asks of Qt on top of that (QT_SCALE_FACTOR,
  // QT_SCREEN_SCALE_FACTORS, a Wayland output's scale) Qt applies to the
  // scaled form as to any window. A screen factor also divides the density Qt
  // reports, which is undone here.
  int PixelsPerInch() const override {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    return static_cast<int>(std::lround(screen.logicalDotsPerInch() * ScreenScaleFactor(screen)));
  }

  std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) override {
    auto* window = new FormWindow(form);
    Dress(*window, form);
    window->setWindowTitle(Text(form.Caption));
    window->setAutoFillBackground(true);
    window->resize(form.ClientWidth, form.ClientHeight);
    // Where the session scales every window, the stored place scales too and
    // can put part of the window off the screen: it starts wholly on the
    // screen where it fits.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->move(std::max(screen.left(), std::min(form.Left, screen.right() + 1 - form.ClientWidth)),
                 std::max(screen.top(), std::min(form.Top, screen.bottom() + 1 - form.ClientHeight)));
    return std::make_unique<QtWindow>(window);
  }

  std::unique_ptr<NativeControl> CreatePanel(TPanel& panel, NativeControl& parent) override {
    auto* widget = new PanelWidget(panel, WidgetOf(parent));
    Dress(*widget, panel);
    return std::make_unique<OwnedWidget<NativeControl>>(widget);
  }

  std::unique_ptr<NativeControl> CreateButton(TButton& button, NativeControl& parent) override {
    auto* widget = new ButtonWidget(Text(button.Caption), WidgetOf(parent));
    Dress(*widget, button);
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, [&button] { AtQtsCall([&] { button.Click(); }); });
    return std::make_unique<OwnedWidget<NativeControl>>(widget);
  }

  std::unique_ptr<NativeMemo> CreateMemo(TMemo& memo, NativeControl& parent) override {
    auto* edit = new MemoEdit(WidgetOf(parent));
    Dress(*edit, memo);
    edit->setFrameShape(QFrame::StyledPanel);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setTabChangesFocus(true);
    // Lines wrap at the memo's width, so a horizontal bar would have nothing
    // to scroll: only the vertical one shows, as on Windows.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(
        memo.ScrollBars == ssVertical || memo.ScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return std::make_unique<QtMemo>(edit);
  }

  void Run(TForm&) override { QApplication::exec(); }

  // Each control's font, place and colours; the colours again whenever the
  // desktop's palette changes, since a widget given a palette of its own
  // keeps it.
  void Dress(QWidget& widget, const TControl& control) {
    widget.setFont(FontOf(control.EffectiveFont()));
    widget.setGeometry(control.Left, control.Top, control.Width, control.Height);
    Paint(widget, control);
    std::erase_if(dressed_, [](const Dressed& entry) { return entry.widget.isNull(); });
    dressed_.push_back({&widget, &control});
  }

  void RepaintAll() {
    for (const Dressed& entry : dressed_)
      if (entry.widget) Paint(*entry.widget, *entry.control);
  }

  void ShowException(const char* message) override { ShowErrorBox(QString::fromUtf8(message)); }

  void ShowBusy(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

 private:
  // Qt keeps references to these for the application's life; the program's
  // own arguments are not passed on, so none of them changes anything.
  int argc_ = 1;
  char* argv_[2] = {program_invocation_short_name, nullptr};
  std::unique_ptr<ToolkitApplication> application_;
  struct Dressed {
    QPointer<QWidget> widget;
    const TControl* control;
  };
  std::vector<Dressed> dressed_;
};

}  // namespace

std::unique_ptr<NativeToolkit> StartNativeToolkit() { return std::make_unique<QtToolkit>(); }

// A program on Linux has its standard streams wherever it was started.
bool ShowWithoutStandardStream(std::string_view, bool, const char*) { return false; }

}  // namespace formkit
