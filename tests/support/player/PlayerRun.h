// The real Player on a small course, as a child process. It is followed by its check points.
#pragma once

#include "base/VekTypes.h"
#include "platform/core/Geometry.h"
#include "support/common/Process.h"
#include "support/containers/ContainerWriter.h"

// The course holds two units with a gap exercise each.
namespace TinyCourse {
inline constexpr char Title[] = "Tiny English";
inline constexpr int Root = 1000;
inline constexpr int FirstUnit = 1100;
inline constexpr int SecondUnit = 1200;
inline constexpr int FirstExercise = 2001;
inline constexpr int SecondExercise = 2002;
inline constexpr char RightAnswer[] = "are";

// The settings are lines of the form Name = "value". Another project ID makes it another course.
TContainerWriter Items(const QString& settings = {}, int projectID = 17);
// The same with other content of the course node, and other languages to learn it through where they are given, such
// as "5,2" for French and English.
TContainerWriter ItemsWithContent(const std::string& content, const QString& settings = {},
                                  const std::string& translationLanguages = {});
std::string Structure(const std::string& header = {});
std::string StructureWith(const std::string& content);
} // namespace TinyCourse

// For every Player that is started in this home folder.
void TurnOnCheckPoints();

// Where a Player started with "/FILE" keeps the learner's plan: SagiPlan.xml and the change files after it.
QString DesktopPlanFolder();

// Keeps a choice of the Language menu among the options of "/FILE" for the course of that project key, such as
// "SAMPLE_1_1", as if the learner had made it on an earlier day.
void StoreTranslationLanguage(const QString& projectKey, TLanguage language);

class TPlayerRun : public TChildProcess
{
public:
    explicit TPlayerRun(const QStringList& parameters);
    // Another copy of the Player than the one that was built, such as an installed one.
    TPlayerRun(const QString& program, const QStringList& parameters);

    // The IDs of the nodes that were shown so far.
    std::vector<int> ShownNodes() const;
    // Waits for the next node to be shown. Throws with the program's messages when none comes.
    int NextNode();
    [[nodiscard]] bool WaitForMessage(std::string_view text);
    // Where the screen shown last, as it told its places last, has the place of that name, such as "item 146",
    // "icon @MAG.HTM" or "name Words", in the frame window's own logical coordinates. Throws when it has none.
    TRect Place(const QString& name) const;
    // Every place of that name, in the order in which the Player told them.
    std::vector<TRect> Places(const QString& name) const;
    // The same once the screen has it, such as a control that a click or a key enables. Throws when it has none.
    TRect WaitForPlace(const QString& name) const;
    // How much the Player has said so far, to wait for what it says after.
    std::size_t Said() const { return Errors().size(); }
    // Waits for a menu with that item to open after the Player had said so much, and gives the item's place on the
    // screen, in logical pixels. Throws when none opens.
    TRect WaitForMenuItem(const QString& text, std::size_t after) const;
    // Asks the Player to end, as the system does on shutting down, and waits for it. Empty when it does not end.
    [[nodiscard]] std::optional<int> Terminate();

private:
    std::size_t seenCount_ = 0;
};
