#pragma once
// A disk that fills up on demand. While full, SQLite's writes that would make
// a file longer fail with SQLITE_FULL, as on a real full disk (writes over
// bytes a file already has still land). It is SQLite's file layer over the
// real one, installed as SQLite's default for the life of the object, so any
// store opened meanwhile writes through it. One at a time, main thread only.
#include <sqlite3.h>

namespace tb::testing {

class FullDisk {
public:
    FullDisk() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        Self() = this;
        vfs_.zName = "toybrew-test-full-disk";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        Self() = nullptr;
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void SetFull(bool full) { full_ = full; }
    // Writes refused since the disk was made.
    int RefusedWrites() const { return refused_; }

private:
    // Our part of an open file, followed in memory by the real layer's part.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static FullDisk*& Self() {
        static FullDisk* disk = nullptr;
        return disk;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        FullDisk& disk = *Self();
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = disk.real_->xOpen(disk.real_, name, f->real, flags, outFlags);
        // SQLite closes a file whose methods are set even when the open failed.
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        FullDisk& disk = *Self();
        sqlite3_int64 size = 0;
        if (disk.full_ && Real(f)->pMethods->xFileSize(Real(f), &size) == SQLITE_OK && offset + amount > size) {
            ++disk.refused_;
            return SQLITE_FULL;
        }
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }

    // Everything else goes straight to the real layer.
    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,         &Close,     &Read,   &Write,  &Truncate, &Sync,       &FileSize,          &Lock,
        &Unlock,   &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock,
        &ShmBarrier, &ShmUnmap, &Fetch, &Unfetch};

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    bool full_ = false;
    int refused_ = 0;
};

}  // namespace tb::testing
