#pragma once

#include <optional>
#include <string>
#include <vector>

// Emoticons while writing: face texts ("[微笑]") shown in the composer and the face keys
// ("[f001]") sent to the server, from the bundle's "emotion" table; and stripping the system's
// own emoji from a text.
class QNVFaceImage {
public:
    // Every known face text replaced by its key; none for none.
    static std::optional<std::string> wordToFace(const std::optional<std::string>& string);
    // The same, appending the key of each replacement to `runsArray`.
    static std::optional<std::string> wordToFace(const std::optional<std::string>& string,
                                                 std::vector<std::string>& runsArray);

    static std::optional<std::string> faceIdByFaceText(const std::string& faceText);
    static std::optional<std::string> faceTextByFaceId(const std::optional<std::string>& faceId);

    // A copy of the text without the system's emoji (despite the name, not a yes or no).
    static std::string stringContainsEmoji(const std::string& string);
};
