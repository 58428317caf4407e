// HTTP/1.1 on the wire: an incremental, strict reader of requests (head, then a body framed by
// Content-Length or chunked coding) and the writer of answers. The reader holds every limit
// itself, so no framing of a body, however it is sent, can make it keep more than the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hv::server::wire {

struct Limits {
    size_t maxHeadBytes = 16 * 1024;    // request line, headers and chunked trailers together
    size_t maxRequestLine = 8 * 1024;
    size_t maxHeaders = 100;
    size_t maxBodyBytes = 64 * 1024;    // after chunked decoding
};

struct ParsedRequest {
    std::string method;
    std::string target;  // as sent
    std::string path;    // percent-decoded, without the query
    std::string query;   // raw, after '?'
    std::map<std::string, std::string> headers;  // lower-case names; repeated names joined by ", "
    std::string body;
    int minorVersion = 1;  // HTTP/1.x
    bool keepAlive = true;
    bool expectContinue = false;
};

// Feed bytes as they arrive; the reader keeps what it has not used yet (a pipelined next request).
class RequestReader {
public:
    enum class Status { NeedMore, Done, Failed };

    explicit RequestReader(const Limits& limits) : limits_(limits) {}

    void append(const char* data, size_t n) { buf_.append(data, n); }
    void append(std::string_view s) { buf_.append(s); }
    // Reads as far as the buffered bytes allow.
    Status advance();

    bool started() const { return started_ || !buf_.empty(); }  // a byte of this request has arrived
    bool headDone() const { return phase_ > Phase::Head; }
    const ParsedRequest& request() const { return req_; }
    ParsedRequest& request() { return req_; }
    // When Failed: the status to answer (400, 413, 414, 431, 501, 505) and why.
    int errorStatus() const { return errorStatus_; }
    const std::string& errorMessage() const { return errorMessage_; }

    // After Done: forget the request and start on the bytes that followed it.
    void next();
    size_t buffered() const { return buf_.size() - pos_; }

private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers, Done, Failed };
    Status fail(int status, std::string message);
    bool line(std::string_view& out, size_t maxLen, int tooLongStatus, const char* what);
    bool parseRequestLine(std::string_view line);
    bool parseHeader(std::string_view line);
    bool finishHead();

    Limits limits_;
    std::string buf_;
    size_t pos_ = 0;
    Phase phase_ = Phase::Head;
    bool started_ = false;
    bool sawRequestLine_ = false;
    size_t headBytes_ = 0;
    size_t headerCount_ = 0;
    size_t contentLength_ = 0;
    bool chunked_ = false;
    int contentLengthCount_ = 0;
    size_t chunkLeft_ = 0;
    ParsedRequest req_;
    int errorStatus_ = 0;
    std::string errorMessage_;
};

const char* reasonPhrase(int status);

// "HTTP/1.1 200 OK" head and body of an answer; extra headers as given.
std::string writeResponse(int status, std::string_view contentType, std::string_view body,
                          const std::multimap<std::string, std::string>& headers, bool keepAlive);

std::string percentDecodePath(std::string_view s);  // '+' stays '+'; bad escapes stay as written

}  // namespace hv::server::wire
