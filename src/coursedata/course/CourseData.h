// Owns the single objects that read the course's tables, and creates and destroys them in order. Main makes one once
// the container object exists, and so does a test. While it lives, ProjectInterface() and its like reach its parts.
#pragma once

#include <memory>

class TCourseData
{
public:
    // Throws EInvalidOperation while another one lives.
    TCourseData();
    ~TCourseData();

    static bool Exists();

    // Start-up has two steps, because the settings that the project holds are applied in between.
    // The project, the text pool and the application texts:
    void OpenProject();
    // Features, exercises, dialogues, conversations and error texts:
    void OpenContent();

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
};
