#pragma once
// Small file helpers shared by the document, report and batch tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pedtest {

inline std::string fixture(const std::string &relative)
{
    return std::string(PED_FIXTURES_DIR) + "/" + relative;
}

inline std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the test's own working folder.
inline std::filesystem::path scratchDir(const std::string &name)
{
    const std::filesystem::path dir = std::filesystem::current_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace pedtest
