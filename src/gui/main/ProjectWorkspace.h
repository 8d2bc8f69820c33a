#pragma once

#include "core/context/InstallationContext.h"
#include "core/project/ProjectContext.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace corvela {

class AllocationScreen;
class AnswerKeyScreen;
class BasicRulePanel;
class BatchStructurePanel;
class CorrectionScreen;
class Notifier;
class PrintPanel;
class ProjectScreen;
class ReadingModule;
class RosterScreen;
class RuleEditorScreen;
class Settings;
class SheetCursor;
class SheetManagerScreen;
class StartSequence;
class SubjectsScreen;
namespace project {
class Catalogue;
class CatalogueBatchCheck;
class SheetSet;
} // namespace project
namespace rules {
class RuleStore;
}
namespace templates {
class TemplateStore;
}
namespace subjects {
class SubjectArchive;
class SubjectCatalogue;
} // namespace subjects

// The work on projects after "iniciar": the project screen, the open project's sheets and rules,
// and the screens that work on them (answer keys, sectorisation, subjects, roster). Opening another
// project replaces the sheets, the rules and the screens built on them.
class ProjectWorkspace : public QObject
{
    Q_OBJECT

public:
    // Screens live in the main window's hosts; `show` brings a hosted screen to the front.
    ProjectWorkspace(StartSequence& sequence, const InstallationContext& installation, QWidget* startHost,
                     QWidget* projectHost, std::function<void(QWidget*)> show);
    ~ProjectWorkspace() override;

    void showProjectScreen();
    ProjectScreen* projectScreen() const { return m_projectScreen; }
    void setBatchMaintenance(bool on);

private:
    void adoptProject(const project::ProjectContext& context);
    void openAnswerKeys();
    void checkBatchStructure();
    void closeProjectScreens();
    subjects::SubjectCatalogue& subjectCatalogue();
    void openSectorisation();
    void openRuleEditor(int points);
    void openSubjects();
    void openRoster();
    PrintPanel* printPanel();
    void openSheetManager();
    void openReadingModule();
    void openCorrection();
    void closeCorrection();
    int refreshPoints();

    StartSequence& m_sequence;
    InstallationContext m_installation;
    Settings& m_settings;
    Notifier& m_notifier;
    QWidget* m_startHost;
    QWidget* m_projectHost;
    std::function<void(QWidget*)> m_show;
    SheetCursor* m_sheetCursor;

    std::unique_ptr<project::Catalogue> m_catalogue;
    ProjectScreen* m_projectScreen = nullptr;
    project::ProjectContext m_openProject;
    std::unique_ptr<project::SheetSet> m_sheets;
    std::unique_ptr<rules::RuleStore> m_rules;
    AnswerKeyScreen* m_answerKeys = nullptr;
    AllocationScreen* m_allocation = nullptr;
    RuleEditorScreen* m_ruleEditor = nullptr;
    BasicRulePanel* m_basicRule = nullptr;
    std::unique_ptr<project::CatalogueBatchCheck> m_batchCheck;
    BatchStructurePanel* m_structurePanel = nullptr;
    std::unique_ptr<subjects::SubjectCatalogue> m_subjects;
    std::unique_ptr<subjects::SubjectArchive> m_subjectArchive;
    SubjectsScreen* m_subjectsScreen = nullptr;
    RosterScreen* m_rosterScreen = nullptr;
    std::unique_ptr<templates::TemplateStore> m_templates;
    PrintPanel* m_printPanel = nullptr;
    SheetManagerScreen* m_sheetManager = nullptr;
    ReadingModule* m_readingModule = nullptr;
    CorrectionScreen* m_correction = nullptr;
    bool m_batchMaintenance = false;
};

} // namespace corvela
