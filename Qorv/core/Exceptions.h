#pragma once
// The editor's own errors: failed file operations and XML that does not read. The document
// operations throw them on worker threads; the workers turn them into messages.

#include <QString>

#include <exception>

namespace qorv {

// Base of the editor's errors. FileXmlException has it once, through both its bases.
class QorvException {
public:
    virtual ~QorvException() = default;
};

// A file that cannot be read or written: its path and, when known, why (a short text in
// lower case without a final stop, e.g. "the archive holds no entry").
class FileException : public virtual QorvException {
public:
    explicit FileException(QString path, QString reason = QString())
        : path_(std::move(path)), reason_(std::move(reason))
    {
    }
    virtual QString GetPath() const { return path_; }
    virtual QString GetReason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

class FileLoadException : public FileException {
public:
    using FileException::FileException;
};

class FileSaveException : public FileException {
public:
    using FileException::FileException;
};

// XML that is not well-formed or holds no Movie element. The line counts as the XML reader
// counts it (1-based); -1 when there is none.
class XmlException : public virtual QorvException {
public:
    XmlException(int line, QString description) : line_(line), description_(std::move(description)) {}
    virtual int GetLine() const { return line_; }
    virtual QString GetDescription() const { return description_; }

private:
    int line_;
    QString description_;
};

// An XML file that does not read: the path, the line and the reader's message.
class FileXmlException : public FileException, public XmlException {
public:
    FileXmlException(QString path, int line, QString description)
        : FileException(std::move(path)), XmlException(line, std::move(description))
    {
    }
};

// The error of a factory asked for a key it has no creator for. It never leaves the
// factories' own operations.
template <class Key, class Product>
class DefaultFactoryError {
public:
    class Exception : public std::exception {
    public:
        explicit Exception(int key) : key_(key) {}
        const char* what() const noexcept override { return "Trying to get unknown type from factory"; }
        int GetKey() const { return key_; }

    private:
        int key_;
    };
};

} // namespace qorv
