#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QLineEdit;
class QPushButton;

namespace corvela {

class ClientCodePanel;
class ClientSwitcherPanel;
class FloatingPanels;
class InputConventions;
class ProjectScreen;
class ProjectWorkspace;
class Settings;
class StartSequence;
class WidgetNotifier;

// The program's main window, 1024 x 700 at first. Every screen is a panel hosted in one of its two
// client areas, which grow with the window: the start host (start panel, project screen) and the
// project host (the work screens of the current project), laid over it. The notices have a band of
// their own at the bottom.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // The size the window opens with.
    static constexpr int Width = 1024;
    static constexpr int Height = 700;
    static QString version() { return QStringLiteral("Prj 3.0.1j"); }

    explicit MainWindow(Settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    WidgetNotifier& notifier() { return *m_notifier; }
    // The application's input conventions, whose Delete protection a maintenance word lifts.
    void setConventions(InputConventions* conventions) { m_conventions = conventions; }
    FloatingPanels& floating() { return *m_floating; }

    QWidget* startHost() const { return m_startHost; }
    QWidget* projectHost() const { return m_projectHost; }
    // Shows a hosted screen: visible and in front of its siblings.
    void showScreen(QWidget* screen);

    void tampa(bool show);
    void setCor(const QColor& colour);
    QColor themeColour() const { return m_theme; }
    int luminance() const { return m_luminance; }

    // Work windows cannot destroy themselves from their own handlers: they hand themselves here and
    // are destroyed on the 50 ms release tick, after which `then` runs.
    void releaseLater(QWidget* window, std::function<void()> then = {});

    // The start sequence (run by the 500 ms timer); exposed so tests need not wait for it.
    void inicio();
    bool started() const { return m_started; }

    QPushButton* conectarButton() const { return m_conectar; }
    QPushButton* iniciarButton() const { return m_iniciar; }
    ClientCodePanel* clientCodePanel() const { return m_codePanel; }
    ClientSwitcherPanel* clientSwitcher() const { return m_switcher; }
    QPushButton* clientsButton() const { return m_clients; }
    QLabel* codeLabel() const { return m_codeLabel; }
    QLineEdit* focusSink() const { return m_focusSink; }
    QPushButton* publishButton() const { return m_publish; }
    ProjectScreen* projectScreen() const;

signals:
    // The operator pressed "iniciar" on a verified client.
    void iniciarRequested();

private:
    void buildStartPanel();
    void applyLuminance(int luminance);
    void conectar();
    void showVerified(bool askLogin);
    void openClients();
    void maintenanceWord();
    void publish();
    void iniciar();
    void showProjectScreen();
    void release();

    Settings& m_settings;
    std::unique_ptr<WidgetNotifier> m_notifier;
    std::unique_ptr<FloatingPanels> m_floating;
    std::unique_ptr<StartSequence> m_sequence;

    QWidget* m_startHost;
    QWidget* m_projectHost;
    QWidget* m_startPanel = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QLineEdit* m_focusSink = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLabel* m_luminanceLabel = nullptr;
    QPushButton* m_conectar = nullptr;
    QPushButton* m_iniciar = nullptr;
    ClientCodePanel* m_codePanel = nullptr;
    ClientSwitcherPanel* m_switcher = nullptr;
    QPushButton* m_clients = nullptr;
    QPushButton* m_publish = nullptr;
    InputConventions* m_conventions = nullptr;
    std::unique_ptr<ProjectWorkspace> m_workspace;
    // The batch copy buttons of the sheet manager, revealed by a maintenance word.
    bool m_batchMaintenance = false;

    QTimer m_startTimer;
    QTimer m_releaseTimer;
    QList<std::pair<QPointer<QWidget>, std::function<void()>>> m_releases;
    QColor m_theme;
    int m_luminance = 0;
    bool m_started = false;
};

} // namespace corvela
