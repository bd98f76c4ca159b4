#include "frame/CourseStart.h"

#include "base/BFMisc.h"
#include "base/CommandLine.h"
#include "base/DebugIF.h"
#include "base/Folders.h"
#include "base/SystemHelpers.h"
#include "base/TextSettings.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/stores/Preferences.h"
#include "base/stores/WideIniFiles.h"
#include "base/stores/WideRegistry.h"
#include "coursedata/container/Bag.h"
#include "coursedata/container/BagErrors.h"
#include "coursedata/course/AppIF.h"
#include "coursedata/course/CourseData.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "coursedata/settings/CourseProperties.h"
#include "frame/fonts/FontBase.h"
#include "frame/layout/WindowPlacement.h"
#include "frame/profile/StoredOptions.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Font.h"
#include "widgets/services/Documents.h"

namespace {

constexpr char ParamsItem[] = "Params.cfg";

QString SwitchValue(const QString& name, const QStringList& parameters, const QString& fallback = {})
{
    const QString value = GetCmdLineSwitchValue(name, parameters).value_or(QString());
    return value.isEmpty() ? fallback : value;
}

void OpenContainerOnDisc()
{
    const QString container = FindBaggageOnCDROM();
    if (container.isEmpty())
        return;
    Baggage().Initialize("/BAG=" + container);
    RunOptions().CourseExecutable = ChangeFileExt(container, ".EXE");
}

bool CourseHasUnitMarked(std::string_view property)
{
    TUnitList* course = ProjectInterface().GetCourse();
    return course && course->ForEachUnit(
                         [&](TUnitList&, TUnitList& unit) { return TextIsTrue(unit.Properties.ReadValue(property)); });
}

QString ResolveConfigPath(const QString& value)
{
    const QString path = ToNativePath(value);
    return path.startsWith("./") ? IncludeTrailingPathDelimiter(CourseFolder() + path.mid(2)) : value;
}

void ChooseInterfaceTexts()
{
    TProjectInterface& project = ProjectInterface();
    if (Settings().CourseAsTranslationLanguage) {
        project.CourseAsTranslationLanguage = true;
        TextpoolInterface().ReloadAppTexts();
    }
    FrameState().ThaiTranslation = project.GetTranslationLanguage() == LANG_THAI;
    if (Settings().InterfaceLanguage != LANG_NONE)
        TextpoolInterface().LoadAppTexts(project.GetCourseLanguage(), Settings().InterfaceLanguage);
}

// These serve an uninstaller. A registry that cannot be written must not keep the learner from the course.
void RegisterDictionaryFiles(const QString& folder)
{
    const QString dataFile = folder + TDictionaryInterface::DataFileName;
    try {
        TRegistryTransaction transaction;
        WritePreference("DeleteFile1", dataFile);
        WritePreference("DeleteFile2", ChangeFileExt(dataFile, ".~cds"));
        WritePreference("InstallationPath", folder);
        transaction.Commit();
    } catch (const ERegistryException& error) {
        LogMessage(error.Message(), 0, LogKind::Warning);
    }
}

void OpenDictionary()
{
    TDictionaryInterface& dictionary = DictionaryInterface();
    if (Settings().VT) {
        dictionary.DictionaryFolder = Settings().Transportable
                                          ? Settings().PortableFolder
                                          : BuildAppDataPath("Brightfold", ToPathComponent(ProjectKey()));
        dictionary.UseClientData();
        if (!Settings().Transportable)
            RegisterDictionaryFiles(dictionary.DictionaryFolder);
    }
    dictionary.Open(true);
    dictionary.BuildIndex();
}

} // namespace

void ReadCommandLine(const QStringList& parameters)
{
    TRunOptions& run = RunOptions();
    run.StartTick = GetTickCount();
    run.RunningUnderDebugger = IsDebuggerAttached();
    run.StrictHelpTips = !Baggage().Tagged;
    run.Tagged = Baggage().Tagged = Baggage().Tagged || FindCmdLineSwitchEx("TAGGED", parameters);
    run.FreshStart = FindCmdLineSwitchEx("FRESH", parameters);
    run.FolderProfile = run.PlanDeltaFiles = FindCmdLineSwitchEx("FILE", parameters);
    run.ThaiFontName = TextSettings().ThaiFontName = SwitchValue("ThaiFont", parameters, run.ThaiFontName);
    run.PortalHost = SwitchValue("PORTALHOST", parameters, BuiltInPortalHost);
    run.CourseExecutable = SwitchValue("EXE", parameters);
    SetLogDisabled(run.Tagged);
    SetLogCategories({LogCategory::PlanChanges});
}

void OpenCourseContainers(const QStringList& parameters)
{
    TBaggage& baggage = Baggage();
    baggage.OpenStartupLocations(parameters);
    if (!RunOptions().CourseExecutable.isEmpty())
        baggage.Initialize("/BAG=" + RunOptions().CourseExecutable);

    QStringList switches = parameters;
    if (!baggage.IsEmpty() && baggage.FileExists(ParamsItem))
        switches += SplitLines(DecodeTextFile(baggage.ReadItem(ParamsItem)));
    RunOptions().ExternalProfile = FindCmdLineSwitchEx("EXTERNALPROFILE", switches);
    if (FindCmdLineSwitchEx("BAGGAGESCAN", switches))
        OpenContainerOnDisc();

    if (baggage.IsEmpty())
        throw EBaggage("Baggage object list empty!");
    if (!baggage.FileExists(TProjectInterface::TableName))
        throw EBaggage("Baggage does not contain a valid project!");
}

QString FindBaggageOnCDROM()
{
    for (const QString& root : OpticalVolumes())
        if (const QStringList names = ListFilesOnly(root + "*.BAG"); !names.isEmpty())
            return root + names.first();
    return {};
}

void OpenCourseData(TCourseData& data)
{
    data.OpenProject();
    FrameState().WordFolderPresent = CourseHasUnitMarked("WordFolder");
    FrameState().MyExamsPresent = CourseHasUnitMarked("MyExams");
    LearnerOptions() = {};
}

void ReadConfigIni()
{
    const QString path = ResolvePath(CourseFolder() + "Config.ini");
    if (!FileExists(path))
        return;
    const TWideMemIniFile config(path);
    FrameState().TemplateDir = ResolveConfigPath(config.ReadString("System", "TemplateDir", ".\\"));
    FrameState().ProfileDir = ResolveConfigPath(config.ReadString("System", "ProfileDir", ".\\"));
}

void CopyCourseSettings()
{
    ReadCourseProperties(*ProjectInterface().GetOptions(), {.Release = ProjectInterface().GetRelease(),
                                                            .ProjectKey = ProjectKey(),
                                                            .WorkAreaWidth = ScreenWorkArea().Width(),
                                                            .FixedFrameWidth = Decoration().FixedFrame});
    ImageModule().ReloadImageLists();
    ImageModule().LoadImageLists();
}

QString ApplyCourseSettings(const QString& profileName)
{
    TCourseSettings& settings = Settings();
    GetAppControlList().UpperCase = settings.FaceLiftStyle;
    ChooseInterfaceTexts();
    settings.EnableVideos = true;
    settings.DefaultTutorMode = LearnerOptions().TutorMode = settings.StartStyleGroup ? tmOff : tmVideo;
    LearnerOptions().ToggleAudio = settings.PreferBritish;

    const QString& series = ProjectInterface().GetSeries();
    const QString& name = profileName.isEmpty() ? ProjectInterface().GetTitle() : profileName;
    QString line = series.isEmpty() ? name : Format("%s - %s", series, name);
    SetAppTitle(QString(line).replace("\r\n", " "));
    return line;
}

void SetAppTitle(const QString& title)
{
    FrameState().AppTitle = title;
    QCoreApplication::setApplicationName(title);
}

// A value edited by hand into another kind counts as it converts: the text "1" switches on. One that cannot convert
// keeps its default, and is reported, as are lines of the registry's file that cannot be read at all.
void ReadMachinePreferences()
{
    Registry::ReportUnreadLines();
    TWideRegistry machine;
    const bool opened = machine.OpenKeyReadOnly(BuildCourseRegistryKey());
    QStringList unreadable;
    const auto read = [&](const char* name, const TVariant& fallback) {
        return opened ? ReadEditedValue(machine, name, fallback, unreadable) : fallback;
    };
    RunOptions().DisablePortalUpdate = read("DisablePortalUpdate", false).AsBoolean();
    RunOptions().DisableLooping = read("DisableLooping", false).AsBoolean();
    RunOptions().DummyWaveOutOpen = read("DummyWaveOutOpen", 0).AsInteger();
    Settings().DontUseMixer = read("DontUseMixer", false).AsBoolean();
    ReportUnreadableValues(unreadable);
}

void OpenCourseContent(TCourseData& data, bool firstRun)
{
    TCourseSettings& settings = Settings();
    FrameState().FirstRun = firstRun;
    settings.FirstVideoTranslated &= firstRun;
    settings.FirstInstructionTranslated &= firstRun;
    settings.TranslateTopLevelVideo &= firstRun;

    const bool storeIsFolder = RunOptions().FolderProfile || settings.Transportable;
    if (OpenPreferencesKey(BuildCourseRegistryKey(storeIsFolder ? QString() : ProjectKey()))) {
        QStringList unreadable;
        RunOptions().Backup = ReadEditedValue(PreferencesRegistry(), "Backup", false, unreadable).AsBoolean();
        ReportUnreadableValues(unreadable);
    }

    TracePoint("TStateMachineForm.Initialize3 #1");
    ExerciseInterface().SetTextReplacements(settings.ExerciseTextReplace);
    data.OpenContent();
    TracePoint("TStateMachineForm.Initialize3 #2");
    OpenDictionary();
    VideoInterface().Open();
    TracePoint("TStateMachineForm.Initialize3 #3");
    InstallFonts(
        {{.Name = "DejaVu Sans", .Data = std::string(ImageModule().Collection.GetFileBytes("DejaVuSans.ttf"))}});
}

void ApplyLanguageOptions()
{
    TProjectInterface& project = ProjectInterface();
    TLanguage language = project.GetTranslationLanguage();
    if (LearnerOptions().TranslationLanguage != TLearnerOptions::None)
        language = TLanguage(LearnerOptions().TranslationLanguage);
    else if (Settings().DefaultTranslationLanguage != LANG_NONE)
        language = Settings().DefaultTranslationLanguage;

    if (language != project.GetTranslationLanguage()) {
        project.SetTranslationLanguage(language);
        TextpoolInterface().ClearAppTexts();
        TextpoolInterface().ReloadAppTexts();
        ChooseInterfaceTexts();
    }
    project.Translated = LearnerOptions().Translated;
}
