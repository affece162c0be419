// Fuzz target: a save database from bytes, opened through the store (damaged files are moved aside),
// read, written and flushed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzDir.h"
#include "engine/store/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fuzz::Dir() / "save";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "save.db";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto store = engine::Store::OpenFile(file);
        const int diamonds = store->GetInt("diamond", 0);
        (void)store->GetFloat("volume", 1.0f);
        (void)store->GetString("name", "");
        store->SetInt("diamond", diamonds + 1);
        store->SetString("note", "fuzz");
        store->Flush();
    }
    // And once more, as the next run would find it.
    auto again = engine::Store::OpenFile(file);
    (void)again->GetInt("diamond", 0);
    return 0;
}
