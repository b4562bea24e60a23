#pragma once
// The network layer's byte streams: an abstract stream, one over an open C file and one over growable memory.
// Every server reply is handed around as a CMemoryStream.
#include <cstdio>
#include <cstdlib>
#include <memory>

enum tagStreamOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class CStream {
public:
    CStream() = default;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;
    virtual ~CStream();

    virtual int GetSize();
    virtual void SetSize(int size) = 0;
    virtual int Read(char* out, int count) = 0;
    virtual int Write(const char* in, int count) = 0;
    virtual int Seek(int offset, tagStreamOrigin origin) = 0;
    // A zero-terminated copy of the first `length` bytes (zero-filled past the content), owned by the stream until
    // the next call or its destruction.
    virtual const char* GetBuffer(int length);

    int GetPosition() { return Seek(0, soFromCurrent); }
    void SetPosition(int position) { Seek(position, soFromBeginning); }
    bool ReadBuffer(char* out, int count) { return count == 0 || Read(out, count) == count; }
    bool WriteBuffer(const char* in, int count) { return count == 0 || Write(in, count) == count; }
    // Copies `count` bytes from the source's position, or the whole source from its start when `count` is 0.
    int CopyFrom(CStream* source, int count);

private:
    std::unique_ptr<char[]> readBuffer_;
};

// A stream over an open C file; it does not own the handle.
class CHandleStream : public CStream {
public:
    explicit CHandleStream(std::FILE* handle = nullptr) : handle_(handle) {}
    void SetSize(int size) override;
    int Read(char* out, int count) override;
    int Write(const char* in, int count) override;
    int Seek(int offset, tagStreamOrigin origin) override;

protected:
    std::FILE* handle_;
};

// Owns its file: the destructor flushes and closes it.
class CFileStream : public CHandleStream {
public:
    CFileStream() = default;
    ~CFileStream() override;
    // 0, or -1 when the file cannot be opened. The two numbers are not used.
    int Open(const char* path, unsigned long access = 0, unsigned long share = 0, const char* mode = "rb");
    void Close();
};

// A stream over a memory block that something else provides.
class CBaseMemoryStream : public CStream {
public:
    int Read(char* out, int count) override;
    // The position is not clamped: it may lie before 0 or past the end.
    int Seek(int offset, tagStreamOrigin origin) override;
    void SaveTo(CStream* target);
    bool SaveTo(const char* path);
    char* GetMemory() const { return memory_; }
    int GetSize() override { return size_; }

protected:
    void SetPointer(char* memory, int size) {
        memory_ = memory;
        size_ = size;
    }
    char* memory_ = nullptr;
    int size_ = 0;
    int position_ = 0;
};

// A growable memory stream: capacity comes in multiples of 8 KiB and at least doubles when a write outgrows it. A
// failed allocation fails the write (0 bytes taken).
class CMemoryStream : public CBaseMemoryStream {
public:
    CMemoryStream() = default;
    // A copy of the whole source, from its beginning.
    explicit CMemoryStream(CStream* source) { CopyFrom(source, 0); }
    ~CMemoryStream() override;

    int Write(const char* in, int count) override;
    void SetSize(int size) override;
    bool SetCapacity(int capacity);
    int GetCapacity() const { return capacity_; }
    void Clear();
    void LoadFrom(CStream* source);
    int LoadFrom(const char* path);  // 0, or -1 when the file cannot be opened

protected:
    // Settles the capacity for a request and returns the block for it (null when the allocation failed).
    virtual char* Realloc(int& capacity);

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> block_;
    int capacity_ = 0;
};
