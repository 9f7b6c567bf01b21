#include "widgets/widedialogedit.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace {

// The button's picture, "ouvrir": 22 by 22 pixels.
QIcon OuvrirPicture(const QStyle *style) {
  // The desktop theme's icon is preferred, with the widget style's own as the fallback.
  const QIcon icon = QIcon::fromTheme(QStringLiteral("document-open"), style->standardIcon(QStyle::SP_DirOpenIcon));
  return QIcon(icon.pixmap(22, 22));
}

} // namespace

TWideDialogEdit::TWideDialogEdit(QWidget *parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  resize(width(), 21);

  TntSpeedButton = new QToolButton(this);
  TntSpeedButton->setAutoRaise(false);
  // A click on the button leaves the keyboard focus where it was.
  TntSpeedButton->setFocusPolicy(Qt::NoFocus);
  TntSpeedButton->setIcon(OuvrirPicture(style()));
  TntSpeedButton->setIconSize(QSize(14, 14));
  connect(TntSpeedButton, &QToolButton::clicked, this, &TWideDialogEdit::Browse);

  // The edit takes the box's colour, so it is drawn without a background of its own and the
  // box's border stays in sight under its last line.
  TntEdit = new QLineEdit(this);
  TntEdit->setFrame(false);
  TntEdit->setReadOnly(true);
  QPalette palette = TntEdit->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  TntEdit->setPalette(palette);
  // Needs TntEdit to exist and its transparent base to be set, because it changes a copy of the
  // edit's present palette.
  SetHideSelection(true);

  // A hidden widget gets its resize event only before it is shown, so the parts are placed here by
  // hand.
  LayoutParts();
}

QString TWideDialogEdit::ButtonHint() const { return TntSpeedButton->toolTip(); }

void TWideDialogEdit::SetButtonHint(const QString &hint) { TntSpeedButton->setToolTip(hint); }

void TWideDialogEdit::SetButtonWidth(int width) {
  m_buttonWidth = width;
  LayoutParts();
}

void TWideDialogEdit::SetHideSelection(bool hide) {
  m_hideSelection = hide;
  // A hidden selection is drawn in the text's own colours while the edit has no focus.
  QPalette palette = TntEdit->palette();
  // The usual colours come from a default palette, because the edit's own entries may already have
  // been overwritten by an earlier call that hid the selection.
  const QPalette normal = QPalette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   hide ? QColor(Qt::transparent) : normal.color(QPalette::Inactive, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   hide ? normal.color(QPalette::Inactive, QPalette::Text)
                        : normal.color(QPalette::Inactive, QPalette::HighlightedText));
  TntEdit->setPalette(palette);
}

void TWideDialogEdit::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  LayoutParts();
}

// The parts are placed inside the border, as the box's client area; W and H are the box's own
// width and height.
void TWideDialogEdit::LayoutParts() {
  const QPoint client = contentsRect().topLeft();
  const int w = width();
  const int h = height();
  // At width 200 with a button of 20, 200 - 20 - 4 = 176 is both the edit's width and the button's
  // offset, so the two meet without a gap. At height 21 the edit is 19 high and reaches over the
  // bottom border, while the button is 17 high and ends above it.
  TntEdit->setGeometry(QRect(client + QPoint(0, 1), QSize(w - m_buttonWidth - 4, h - 2)));
  TntSpeedButton->setGeometry(QRect(client + QPoint(w - m_buttonWidth - 4, 1), QSize(m_buttonWidth, h - 4)));
}

// A set m_runDialog takes the place of the modal exec. It answers true for accepted, and the
// caller then reads the selection from the same dialog object, so the choice has to be made in it.
bool TWideDialogEdit::RunDialog(QFileDialog &dialog) {
  if (m_runDialog)
    return m_runDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

void TWideDialogEdit::AfterDialog(const QString &path) {
  if (m_onAfterDialog)
    m_onAfterDialog(this, path);
}

void TWideDialogEdit::AbortDialog(const QString &path) {
  if (m_onAbortDialog)
    m_onAbortDialog(this, path);
}

TWideDirectoryEdit::TWideDirectoryEdit(QWidget *parent) : TWideDialogEdit(parent) {}

void TWideDirectoryEdit::SetFolder(const QString &folder) {
  m_folder = folder;
  TntEdit->setText(folder);
}

void TWideDirectoryEdit::Browse() {
  // A folder that is gone is forgotten before the dialog opens; the edit keeps showing it.
  if (!QFileInfo(m_folder).isDir())
    m_folder.clear();

  QFileDialog dialog(this, DialogTitle());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // Read-only mode keeps the user from creating folders in the dialog.
  dialog.setOption(QFileDialog::ReadOnly, !m_canCreateNew);
  if (!m_root.isEmpty())
    dialog.setSidebarUrls({QUrl::fromLocalFile(m_root)});
  // The dialog starts in the current folder if there is one, else in the root, else in the home
  // directory.
  if (!m_folder.isEmpty())
    dialog.setDirectory(m_folder);
  else
    dialog.setDirectory(m_root.isEmpty() ? QDir::homePath() : m_root);

  // value(0) gives an empty string for an empty list, so an accepted dialog without a selection is
  // handled like a cancelled one.
  const QString chosen = RunDialog(dialog) ? dialog.selectedFiles().value(0) : QString();
  if (chosen.isEmpty()) {
    // This path is empty if the old folder was found to be gone above.
    AbortDialog(m_folder);
    return;
  }
  // The stored folder ends with a slash: "/data/in" becomes "/data/in/", and "/" stays as it is.
  SetFolder(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
  AfterDialog(m_folder);
}

TWideFileEdit::TWideFileEdit(QWidget *parent) : TWideDialogEdit(parent) {}

void TWideFileEdit::SetFileName(const QString &fileName) {
  m_fileName = fileName;
  TntEdit->setText(fileName);
}

void TWideFileEdit::Browse() {
  // Made on first use (building one takes longer than the rest of the window), then kept.
  if (!TnTopenDialog) {
    TnTopenDialog = new QFileDialog(this);
    TnTopenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  }
  // The dialog outlives this call, so its settings are applied again each time to pick up changed
  // properties.
  QFileDialog &dialog = *TnTopenDialog;
  // With no initial directory the kept dialog stays in the directory it was last in.
  if (!m_initialDir.isEmpty())
    dialog.setDirectory(m_initialDir);
  dialog.setWindowTitle(DialogTitle());
  const QStringList filters = NameFiltersOf(m_filter);
  dialog.setNameFilters(filters.isEmpty() ? QStringList{} : filters);
  // The filter index counts from 1, so 1 selects filters[0]; 0 or a number past the end selects
  // nothing here.
  if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
    dialog.selectNameFilter(filters[m_filterIndex - 1]);
  dialog.setFileMode(m_options.testFlag(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontResolveSymlinks, m_options.testFlag(ofNoDereferenceLinks));
  dialog.setSizeGripEnabled(m_options.testFlag(ofEnableSizing));
  // Only the hidden flag changes and the others are kept. It has to be cleared as well as set,
  // since the kept dialog may still carry it from an earlier call.
  dialog.setFilter(m_options.testFlag(ofForceShowHidden) ? dialog.filter() | QDir::Hidden
                                                         : dialog.filter() & ~QDir::Filters(QDir::Hidden));
  dialog.setDefaultSuffix(m_defaultExt);

  const QString chosen = RunDialog(dialog) ? dialog.selectedFiles().value(0) : QString();
  if (chosen.isEmpty()) {
    AbortDialog(m_fileName);
    return;
  }
  SetFileName(chosen);
  AfterDialog(m_fileName);
}
