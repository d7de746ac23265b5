/*
 * Names the window's commands as one-byte values and lists them in an array, so that code can go
 * through them and ask WindowState::canRun about each. The class only scopes these names, and what
 * is passed around is a Value. A new command belongs in the enum, in the array and in the switch
 * of canRun, which otherwise answers false for it.
 */
#pragma once

#include <array>
#include <cstdint>

// The commands a window runs on its active pane's items, for asking whether one would act.
class WindowCommand final {
public:
    // Numbered from 0 (copy) to 22 (diskUsage) in the order written.
    enum Value : std::uint8_t {
        copy,
        cut,
        paste,
        selectAll,
        selectNone,
        invertSelection,
        duplicate,
        trash,
        deletePermanently,
        createSymlink,
        togglePin,
        reveal,
        openInTerminal,
        rename,
        newFolder,
        newFile,
        compress,
        extract,
        addToFileBasket,
        properties,
        batchRename,
        checksum,
        diskUsage,
    };
    // The size is written by hand and must grow with the enum. An extra entry without a larger
    // size does not compile, but a larger size without the entry does: the last slot would then be
    // 0, a second copy.
    static constexpr std::array<Value, 23> all = {copy,
                                                  cut,
                                                  paste,
                                                  selectAll,
                                                  selectNone,
                                                  invertSelection,
                                                  duplicate,
                                                  trash,
                                                  deletePermanently,
                                                  createSymlink,
                                                  togglePin,
                                                  reveal,
                                                  openInTerminal,
                                                  rename,
                                                  newFolder,
                                                  newFile,
                                                  compress,
                                                  extract,
                                                  addToFileBasket,
                                                  properties,
                                                  batchRename,
                                                  checksum,
                                                  diskUsage};

    WindowCommand() = delete;
};
