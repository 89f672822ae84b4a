#pragma once

#include "app/SpinEdit.h"
#include "app/TStatusBar.h"
#include "search/SiteTable.h"
#include "series/ListHistory.h"
#include "series/NextEpisode.h"
#include "series/SeriesModel.h"
#include "settings/Settings.h"
#include "update/UpdateCheck.h"
#include "view/RowPainting.h"
#include "view/widgets/FilterBar.h"
#include "view/widgets/TListView.h"
#include "view/widgets/TListViewSortOnClick.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <memory>
#include <vector>

class TForm2;

// The main window: the entry controls, the series list, the status bar and
// the menu. Member names are the names of the controls.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Where the window's files live: the settings and the search sites in
    // `programDirectory`, the database at `databasePath` (fixed for the
    // whole run).
    struct Paths {
        QString programDirectory;
        QString databasePath;
        static Paths standard();
    };

    explicit TForm1(const Paths& paths = Paths::standard(), QWidget* parent = nullptr);
    ~TForm1() override;

    // The panels of StatusBar1, left to right.
    enum StatusPanel { RecordsPanel = 0, SeasonsPanel, CreditPanel, ModifiedPanel };
    // The longest title, in characters, that selecting a row copies into the
    // entry fields; a row with a longer one keeps it untouched.
    static constexpr qsizetype kEditableTitleLimit = qsizetype(1) << 20;

    // Controls, named as in the design.
    QWidget* Client = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit2 = nullptr;
    SpinEdit* SpinEdit1 = nullptr;
    SpinEdit* SpinEdit2 = nullptr;
    SpinEdit* SpinEdit3 = nullptr;
    SpinEdit* SpinEdit4 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button7 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button8 = nullptr;
    TListView* ListView1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    FilterBar* FilterBar1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QList<QImage> ImageList1;

    QMenu* sdafd1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Export1 = nullptr;
    QAction* ImportCsv1 = nullptr;
    QAction* RestoreBackup1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit4 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* N6 = nullptr;
    QAction* Find1 = nullptr;
    QAction* NextEpisode1 = nullptr;
    QAction* NextSeason1 = nullptr;
    QAction* N7 = nullptr;
    QMenu* Colors1 = nullptr;
    QAction* Background1 = nullptr;
    QAction* ListFont1 = nullptr;
    QAction* Line11 = nullptr;
    QAction* Line21 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* Rate671 = nullptr;
    QAction* Rate9101 = nullptr;
    QAction* InfoHint1 = nullptr;
    QAction* JetoMedia1 = nullptr;
    QAction* N5 = nullptr;
    QAction* Default1 = nullptr;
    QAction* csave = nullptr;
    QMenu* Edit3 = nullptr;
    QAction* About1 = nullptr;
    QAction* CheckforNewVersion1 = nullptr;
    // The menu of a row of the list: Next Episode, Next Season, the web
    // search of its title and Delete.
    QMenu* RowMenu1 = nullptr;
    QAction* SearchOn1 = nullptr;
    QAction* Delete1 = nullptr;

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void ListView1SelectItem(int row, bool selected);
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void UpdateSummary();
    void RestoreBackup1Click();
    void ImportCsv1Click();
    void Find1Click();
    void FilterBar1Change(const QString& text);
    void NextEpisode1Click();
    void NextSeason1Click();
    void ListView1RowMenu(int row, QPoint globalPos);
    void SearchOn1Click();
    void Exit1Click();
    void Undo1Click();
    void Redo1Click();
    void About1Click();
    void CheckforNewVersion1Click();
    void ListView1ColumnClick(QObject* sender, int column);
    void ListView1ColumnRightClick(QObject* sender, int column, QPoint point);
    void ListView1CustomDrawItem(int row, DrawState& state);
    void ListView1CustomDrawSubItem(int row, int column, DrawState& state);
    void ListView1InfoTip(int row, QString& tip);
    void StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect);
    void ChooseColor(Settings::ColorSlot slot);
    void Default1Click();
    void csaveClick();
    void ComboBox1Change();
    void Edit1KeyDown();
    void Button7Click();
    void Button8Click();

    // State shared between the handlers.
    SeriesModel* series() const { return m_series; }
    const ColorScheme& colors() const { return m_colors; }
    EditorColors& editorColors() { return m_editorColors; }
    const QPersistentModelIndex& selectedIndex() const { return m_selectedIndex; }
    // The list differs from the database file as last loaded or saved.
    bool isModified() const { return !m_series->history().isClean(); }
    const Paths& paths() const { return m_paths; }
    // The maker's web server that the new-version check asks: "http://" and
    // its host.
    void setUpdateServer(const QString& server) { m_updateServer = server; }
    QString settingsPath() const;
    TListViewSortOnClick* sorter() const;
    const SiteTable& sites() const { return m_sites; }
    int siteIndex() const { return m_siteIndex; }
    QString searchSitesPath() const;
    // The search-site editor; none when the start-up ended the program.
    TForm2* form2() const { return m_form2.get(); }
    // The start-up found the search-site file inconsistent: the program ends
    // without showing the window.
    bool endedAtStartup() const { return m_endedAtStartup; }
    // Asks about unsaved changes; true when the program may end.
    bool confirmClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    // Fits the list and the status bar to the window.
    void layoutClient();
    void connectHandlers();
    // Runs a handler through the error box; false when it failed.
    bool handle(const std::function<void()>& handler);
    void loadSettings();
    bool loadSearchSites();
    void loadDatabase();
    // Writes the database file, asking first when the file could not be read
    // at start-up; false when the user declined.
    bool saveDatabase();
    void applyColors();
    void resetEntryControls();
    SeriesRecord recordFromEntryControls() const;
    bool isTitleEditable(int row) const;
    // Follows the undo history: the menu's Undo and Redo, "Modified".
    void historyChanged();
    // Runs a change of the list through its history. Rows the user had
    // selected stay selected while they are there (not a neighbour of a
    // removed row); with `selectBroughtBack` the rows the change brought
    // back are selected instead.
    void changeList(const std::function<StepEffect()>& change, bool selectBroughtBack = false);
    void pushStep(std::unique_ptr<ListStep> step);
    // A row of the list became selected: its values go into the entry
    // controls.
    void rowSelected(int row);
    // The selected rows: the list's rows, and their positions in the list
    // view, ascending.
    std::vector<int> selectedRows() const;
    std::vector<int> selectedViewRows() const;
    // Selects the list's `rows` that the view shows, without the selection
    // handler, the first of them current; false when none shows.
    bool selectQuietly(const std::vector<int>& rows);
    // The rows at these positions in the list view, whole.
    QItemSelection rowRuns(std::vector<int> positions) const;
    // Moves the selected rows on by an episode or a season, as one step.
    void advanceSelected(Advance advance, const QString& text);
    MainSettings currentSettings() const;

    Paths m_paths;
    QString m_updateServer = UpdateCheck::defaultServer();
    SeriesModel* m_series = nullptr;
    ColorScheme m_colors;
    EditorColors m_editorColors;
    QPersistentModelIndex m_selectedIndex; // the row last selected
    bool m_headerImageFlag = false;
    bool m_databaseUnread = false; // the file exists but was not read in full at start
    bool m_changingRows = false;   // selection changes while the list changes are its own
    QString m_saveNote;            // shown in place of "Modified" until the next change
    std::vector<std::unique_ptr<TListViewSortOnClick>> m_objectList;
    SiteTable m_sites;
    int m_siteIndex = 0; // the site last picked in the chooser
    bool m_endedAtStartup = false;
    std::unique_ptr<TForm2> m_form2;
};
