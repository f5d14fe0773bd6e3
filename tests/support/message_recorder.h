#pragma once

#include "platform/message_box.h"

#include <functional>
#include <string>
#include <vector>

// Records the texts of the message boxes shown while it lives.
class MessageRecorder {
public:
    MessageRecorder()
    {
        Texts().clear();
        record();
    }
    ~MessageRecorder()
    {
        SetMessageBoxSink(nullptr);
        Note() = nullptr;
    }

    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<std::u16string>& texts() const { return Texts(); }
    void clear() { Texts().clear(); }
    // Takes the messages again after a test showed them for real.
    void record()
    {
        SetMessageBoxSink([](const std::u16string& text) {
            Texts().push_back(text);
            if (Note())
                Note()();
        });
    }
    // Runs `note` as each message comes, while the program waits for it.
    void onMessage(std::function<void()> note) { Note() = std::move(note); }

private:
    static std::vector<std::u16string>& Texts()
    {
        static std::vector<std::u16string> texts;
        return texts;
    }
    static std::function<void()>& Note()
    {
        static std::function<void()> note;
        return note;
    }
};
