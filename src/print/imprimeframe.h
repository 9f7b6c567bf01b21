#pragma once
// The print page: its controls, settings and commands, wired to the print state and the classes that do the work.
//
// The page shows the current image with its name, size and depth, the print options and the
// file list; it writes the shared print state (printstate.h: the options and the image's
// stages), which the preview window and the print jobs (printjobs.h) read. What it shows is
// held by TShownImage (shownimage.h), its commands on the image are TImageCommands
// (imagecommands.h), and the printer setting waits for CUPS in TPrinterChoice
// (printerchoice.h): none of them needs a window. A print option is a setting here
// (imprimesettings.cpp), a control (imprimeframe.cpp, imprimedisposition.cpp) and its part
// of the state.

#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "filelist/fichierlistbox.h"
#include "filelist/listfichierman.h"
#include "print/imagecommands.h"
#include "print/papier.h"
#include "print/printerchoice.h"
#include "print/printstate.h"
#include "print/shownimage.h"

#include <QMessageBox>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class QUrl;

class TAbstractListFichier;
class TCommandList;
class TImageFichier;
class TPictureBox;
class TPrintJobs;
class TPrintState;
struct TLoadedPicture;
class TRadioGroup;
class TVideFrame;

class TImprimeFrame : public QWidget {
  Q_OBJECT
public:
  // `mainWindow` is the window whose width follows the list's visibility.
  TImprimeFrame(TPrintState &state, QWidget *mainWindow, QWidget *parent = nullptr);
  ~TImprimeFrame() override;

  void InitPage();
  void ShowPage();
  // At start-up, with a photo named on the command line (decoded ahead by the loader while the
  // window is being built): full decodes wait until the page has first painted a photo.
  void HoldFullDecodesUntilShown();
  // While another page covers this one (the about page, the paper editor), that page sizes the
  // window: the list's width waits until the last covering page is gone.
  void SetCovered(bool covered);
  // Files dropped anywhere on the main window or on the list.
  void FilesDropped(const QList<QUrl> &urls);

  // The preview window, shown and hidden by the page; none until it exists.
  void SetApercu(QWidget *apercu) { m_apercu = apercu; }

  // The page's commands, by name: its own, the list's file commands and the list toggle.
  QAction *Command(const QString &name) const;
  // Stops the page's plain commands while another page covers it (the paper editor), and
  // starts them again.
  void SuspendCommands(bool suspended);
  bool CommandsSuspended() const;
  // The page's menu, which the preview shows too.
  QMenu *PopupMenu() const { return PopImprime; }

  // What the page shows (the list's entry or a pasted image) and its commands on the image.
  const TShownImage &Shown() const { return m_shown; }
  const TImageCommands &ImageCommands() const { return m_commands; }
  // The folder the list's open dialogs start in, as the setting gave it.
  const QString &OpenFolder() const { return InitialDir; }

  // The file list.
  TFichierListbox &List() const { return *listbox1; }
  // The box that shows the photo on the page.
  TPictureBox *PictureBox() const { return Image1; }

  // The paper list, and the paper box's chosen line (-1: none); choosing a line shows it
  // without applying it.
  void SetPapiers(const std::vector<TPapierRef> &papiers);
  const std::vector<TPapierRef> &Papiers() const { return m_papiers; }
  int ChosenPapier() const;
  void ChoosePapier(int index);
  // The chosen line becomes the active paper; nothing when no line is chosen.
  void ApplyChosenPapier();

  // The page's settings, loaded and saved with the preferences, in their loading order.
  TMVActionList &Settings() { return *alImp; }
  // The settings the about page shows: the main window sets them from its fields and takes over
  // their apply handlers, which call the page's own handlers below (imprimesettings.cpp).
  TWidestringAction &OpenFolderSetting() { return *waDossierOuvrir; }
  TWidestringAction &PreferredFolderSetting() { return *waDossierPreferre; }
  TWidestringAction &EditorSetting() { return *waEditeur; }
  TSingleAction &CorrectionSetting() { return *saCorrection; }
  void waDossierOuvrirApply(const QString &v);
  void waDossierPreferreApply(const QString &v);
  void waEditeurApply(const QString &v);
  void saCorrectionApply(float x);

  // The save dialog: answers the chosen file's full name, or empty text when cancelled. Opens
  // in `folder`. Tests answer in its place.
  std::function<QString(QWidget *parent, const QString &folder)> AskSaveName;
  // Opens a file with the program the desktop associates with its type.
  std::function<bool(const QUrl &url)> OpenUrl;
  // Asks the user a question; tests answer in its place.
  using MessageBoxFunction = std::function<QMessageBox::StandardButton(
      QWidget *parent, QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)>;
  MessageBoxFunction ShowMessage;

private:
  friend struct ImprimeFrameTestSeam;

  // Page state.
  QString InitialDir; // the folder the list's open dialogs start in

  // Shows the entry's photo, decoded for the screen, or `picture` when given (its file already
  // decoded, as "Imprimer tout" does for the printer).
  void ShowEntry(const std::shared_ptr<TImageFichier> &entry, std::optional<TSourcePicture> picture = std::nullopt);
  void ShowItem(int index, std::optional<TSourcePicture> picture = std::nullopt);
  // The loaded picture of the entry shown (the error picture when it gave none).
  void ShowLoaded(const std::shared_ptr<TImageFichier> &entry, const TLoadedPicture &loaded);
  // Makes `picture` the current image when given, then shows the entry with its own options.
  void ShowPicture(const std::shared_ptr<TImageFichier> &entry, std::optional<TSourcePicture> picture);
  // Asks the loader for the screen copies of the entry's neighbours, most likely next first;
  // `shown`: the entry has just been shown, which tells the way the user goes.
  void LookAhead(const std::shared_ptr<TImageFichier> &entry, int shortSide, bool shown);
  // Waits, the window answering, until the entry shown has its picture: printing, saving and
  // copying work on the photo whose name the page shows.
  void WaitForShown();
  void UpdateCommands();
  void SetListVisible(bool visible);

  // List events.
  void listbox1ActiveChange(const std::shared_ptr<TAbstractListFichier> &actif);
  void listbox1CountsChange(int iselcount, int icount);
  // Called on the opening worker's thread: looks at the name only.
  static bool listbox1OpenTestExtension(const QString &wfilename);

  // Option controls and what they set (the paper, margin, orientation, crop, aspect, copies).
  void cbPapiersChange();
  void iaPapierActifApply(int v);
  void iaMargeApply(int v);
  void iaOrientationApply(int v);
  void iaCadreApply(int v);
  void iaRatioApply(int v);
  void iaCopiesApply(int v);
  // The disposition of the sheet and its options (imprimedisposition.cpp): each setting writes
  // its part of the state's sheet options, then the controls and the preview follow.
  void createDispositionControls();
  void createDispositionSettings();
  void sheetOptionsApplied();
  // The disposition's controls as the state's sheet options give them: the values, which rows
  // show, the cells a sheet holds, and the page's height (the rows below the choice add to it).
  void showSheetOptions();
  // The cells one sheet holds, for the paper, margin and orientation: they change it too.
  void showCellsPerSheet();
  void cbFormatChange(int index);

  // The printer and the print commands (imprimeprinter.cpp). The printer box is filled once
  // CUPS has answered (TPrinterList), off the user interface thread; the printer setting read
  // meanwhile is applied then. PrintJobs() and the print commands wait for that answer.
  TPrintJobs &PrintJobs();
  void ShowPrinters();
  void aiImprimerExecute();
  void aiImprimerTousExecute();
  void caProprietesFalseApply();

  // Controls, named as the page's form names them.
  QToolBar *ToolBar1;
  TPictureBox *Image1;
  QFrame *Bevel1;
  QLabel *nomlabel;
  QLabel *taillelabel;
  QLabel *Label1;
  QLabel *Label2;
  QComboBox *cbPapiers;
  QSpinBox *seMarge;
  TRadioGroup *rgOrientation;
  TRadioGroup *rgCadre;
  TRadioGroup *rgFormat;
  QToolButton *sbRotateLeft;
  QToolButton *sbRotateRight;
  QSpinBox *seCopies;
  QComboBox *cbImprimantes;
  QPushButton *ImprimerBtn;
  QCheckBox *cbProprietes;
  QGroupBox *gbDisposition;
  QComboBox *cbDisposition;
  QCheckBox *cbLegende;
  QComboBox *cbFormat;
  QLabel *lbColonnes;
  QSpinBox *seColonnes;
  QLabel *lbLignes;
  QSpinBox *seLignes;
  QLabel *lbFormatLargeur;
  QDoubleSpinBox *seFormatLargeur;
  QLabel *lbFormatHauteur;
  QDoubleSpinBox *seFormatHauteur;
  QLabel *lbExemplaires;
  QSpinBox *seExemplaires;
  QLabel *lbEspacement;
  QDoubleSpinBox *seEspacement;
  QCheckBox *cbRemplir;
  QCheckBox *cbTraits;
  QLabel *lbParFeuille = nullptr;
  TFichierListbox *listbox1; // the file list
  TVideFrame *VideFrame;
  QMenu *PopImprime;
  QImage error;

  // The page's plain commands, and the list manager that owns the file commands.
  TCommandList *alImprime;
  TListFichierMan *lfman = nullptr;

  // The page's settings, in their loading order.
  TMVActionList *alImp;
  TIntegerAction *iaPapierActif;
  TIntegerAction *iaMarge;
  TIntegerAction *iaOrientation;
  TIntegerAction *iaCadre;
  TCheckAction *caProprietes;
  TWidestringAction *waDossierOuvrir;
  TWidestringAction *waDossierPreferre;
  TSingleAction *saCorrection;
  TStringAction *saImprimante;
  TIntegerAction *iaCopies;
  TCheckAction *caBasculerListe;
  TWidestringAction *waEditeur;
  TIntegerAction *iaDisposition;
  TIntegerAction *iaGrilleColonnes;
  TIntegerAction *iaGrilleLignes;
  TIntegerAction *iaFormatLargeur;
  TIntegerAction *iaFormatHauteur;
  TIntegerAction *iaExemplaires;
  TCheckAction *caRemplirFeuille;
  TIntegerAction *iaEspacement;
  TCheckAction *caTraitsDeCoupe;
  TCheckAction *caLegende;

  // Handlers and controls the page keeps to itself: reached by its own commands, signals and
  // settings, and by users through its widgets.
  // The list toggle: setting it runs its handler even when the value does not change.
  void SetBasculerListe(bool checked);
  void caBasculerListeTrueApply();
  void caBasculerListeFalseApply();
  void Image1Click();
  void PopImprimePopup();
  void seMargeChange();
  void rgOrientationClick();
  void rgCadreClick();
  void rgFormatClick();
  void seCopiesChange();
  void aiChangerFormatExecute();
  void aiChangerCadreExecute();
  void aiChangerorientationExecute();
  void iaPapierActifDefault(qint32 &v);
  void waDossierOuvrirDefault(QString &v);
  void waDossierPreferreDefault(QString &v);
  void cbImprimantesChange();
  void cbProprietesClick();
  void caProprietesTrueApply();
  // Shows Source as a pasted image, not yet saved.
  void ShowPasted();
  QFrame *Panel1;
  QLabel *Label3;
  TIntegerAction *iaRatio;
  quint64 m_loading = 0; // the loader's ticket for the screen copy on its way, 0 for none
  void createControls();
  void createSettings();
  void createCommands();
  void createToolBarAndMenu();
  void createPrintJobs();
  void connectImageCommands();
  void nameControls();
  void showPicture();

  TPrintState &m_state;
  TShownImage m_shown;
  TImageCommands m_commands{m_state, m_shown}; // wired to the page in connectImageCommands
  QWidget *m_mainWindow;
  QWidget *m_apercu = nullptr;
  int m_covers = 0; // pages covering this one
  std::vector<TPapierRef> m_papiers;
  QAction *m_basculerMenuItem = nullptr;
  std::unique_ptr<TPrintJobs> m_jobs;
  TPrinterChoice m_printerChoice; // the printer setting, held until CUPS has answered
};
