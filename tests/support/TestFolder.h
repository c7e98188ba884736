#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the test ends; for tests that write files without Qt. And the bytes a test wrote.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TTestFolder
{
public:
    TTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallowby-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            FPath = pattern;
        }
    }
    ~TTestFolder()
    {
        std::error_code ignored;
        if (!FPath.empty()) {
            std::filesystem::remove_all(FPath, ignored);
        }
    }
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};
