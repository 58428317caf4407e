/*
 * Reads HTTP/1.x requests incrementally out of a byte buffer and renders answers as one string.
 * Bytes are appended to buf_ and advance() runs a state machine over them: the head line by line,
 * then a body by length or by chunks, then Done. pos_ marks how far buf_ has been consumed, and
 * phase_ says which step goes on when more bytes come. A refusal goes through fail(), which sets
 * phase_ to Failed and keeps the status and message to answer with. After Done, next() must run
 * before the following request can be read.
 */
#include "http_wire.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdint>

namespace hv::server::wire {

namespace {

bool isTokenChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+': case '-': case '.':
        case '^': case '_': case '`': case '|': case '~': return true;
        default: return false;
    }
}

bool isToken(std::string_view s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!isTokenChar(c)) return false;
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimOws(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Does a comma-separated header value hold this token (any letter case)?
bool listHas(std::string_view value, std::string_view token) {
    while (!value.empty()) {
        size_t comma = value.find(',');
        // The last element has comma == npos, and substr then takes all that is left. Whole
        // elements are compared, so "closed" does not match the token close.
        if (equalsNoCase(trimOws(value.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Decodes in a single pass, so what an escape yields is not decoded again: "%2541" becomes "%41".
// An escaped slash becomes a plain one.
std::string percentDecodePath(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string: in "/a%4" the index i + 2 is past the end and
        // the percent sign is copied as it stands. "%2F" gives 2 * 16 + 15 = 47, a slash.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Failed lasts until next() resets the reader. The return value lets advance() fail in one
// statement; line() and the parse methods ignore it and return false.
RequestReader::Status RequestReader::fail(int status, std::string message) {
    phase_ = Phase::Failed;
    errorStatus_ = status;
    errorMessage_ = std::move(message);
    return Status::Failed;
}

// One line of the head or of the chunk framing, without its line end (CRLF, or a bare LF). False
// while the line is not complete yet, or when it is refused (phase_ is then Failed).
bool RequestReader::line(std::string_view& out, size_t maxLen, int tooLongStatus, const char* what) {
    size_t nl = buf_.find('\n', pos_);
    if (nl == std::string::npos) {
        // Refuses an overlong line before its LF arrives; waiting for the LF would let the buffer
        // grow without bound.
        if (buf_.size() - pos_ > maxLen) fail(tooLongStatus, fmt::format("the {} is too long", what));
        return false;
    }
    // The CR still counts towards maxLen, the LF does not: with a limit of 8192, 8191 characters
    // plus CRLF pass and 8192 plus CRLF are refused.
    size_t len = nl - pos_;
    if (len > maxLen) {
        fail(tooLongStatus, fmt::format("the {} is too long", what));
        return false;
    }
    // out points into buf_, so it is valid just until buf_ is appended to or erased; the parse
    // methods copy what they keep.
    out = std::string_view(buf_).substr(pos_, len);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    for (unsigned char c : out)
        if (c == '\r' || c == 0) {
            fail(400, fmt::format("the {} holds a stray control character", what));
            return false;
        }
    pos_ = nl + 1;
    return true;
}

// Splits at exactly two spaces; a third is refused. For "GET /a?x=1 HTTP/1.1", s1 is 3 and s2 is
// 10, which gives the path "/a" and the query "x=1".
bool RequestReader::parseRequestLine(std::string_view l) {
    size_t s1 = l.find(' ');
    size_t s2 = s1 == std::string_view::npos ? s1 : l.find(' ', s1 + 1);
    if (s2 == std::string_view::npos || l.find(' ', s2 + 1) != std::string_view::npos) {
        fail(400, "the request line must be METHOD TARGET HTTP/1.1");
        return false;
    }
    std::string_view method = l.substr(0, s1), target = l.substr(s1 + 1, s2 - s1 - 1), version = l.substr(s2 + 1);
    if (!isToken(method)) {
        fail(400, "the request method is not a token");
        return false;
    }
    // The length is tested first, so the indexes 5 to 7 are in range. A well-formed HTTP/2.0
    // passes here and gets 505 from the next test rather than 400.
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !std::isdigit(static_cast<unsigned char>(version[5])) ||
        version[6] != '.' || !std::isdigit(static_cast<unsigned char>(version[7]))) {
        fail(400, "the request line must end in HTTP/1.1");
        return false;
    }
    if (version[5] != '1') {
        fail(505, "only HTTP/1.0 and HTTP/1.1 are spoken here");
        return false;
    }
    if (target.empty()) {
        fail(400, "the request target is empty");
        return false;
    }
    for (unsigned char c : target)
        if (c <= 0x20 || c >= 0x7f) {
            fail(400, "the request target holds a character that must be escaped");
            return false;
        }
    // Absolute form ("http://host/path") is taken for its path, as a proxy-aware server must.
    std::string_view pathAndQuery = target;
    if (target.front() != '/') {
        if (target == "*") {
            pathAndQuery = "*";
        } else {
            size_t scheme = target.find("://");
            size_t slash = scheme == std::string_view::npos ? scheme : target.find('/', scheme + 3);
            if (scheme == std::string_view::npos) {
                fail(400, "the request target must be a path");
                return false;
            }
            pathAndQuery = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
        }
    }
    req_.method = std::string(method);
    req_.target = std::string(target);
    // The split comes before decoding, so an escaped question mark (%3F) stays part of the path
    // instead of starting the query.
    size_t q = pathAndQuery.find('?');
    req_.path = percentDecodePath(pathAndQuery.substr(0, q));
    req_.query = q == std::string_view::npos ? std::string() : std::string(pathAndQuery.substr(q + 1));
    // Tested on the decoded path, since "%00" is made of characters the loop over the target
    // accepts.
    if (req_.path.find('\0') != std::string::npos) {
        fail(400, "the request path holds a NUL character");
        return false;
    }
    req_.minorVersion = version[7] - '0';
    sawRequestLine_ = true;
    return true;
}

bool RequestReader::parseHeader(std::string_view l) {
    // advance() handles empty lines itself, so front() has a character to read.
    if (l.front() == ' ' || l.front() == '\t') {
        fail(400, "folded header lines are not accepted");
        return false;
    }
    size_t colon = l.find(':');
    // A space is no token character, so "Host : x" is refused, as is an empty name.
    if (colon == std::string_view::npos || !isToken(l.substr(0, colon))) {
        fail(400, "a header line must be NAME: VALUE");
        return false;
    }
    // Counted per line and before storing, so repeats of one name count too. With the limit at
    // 100, the 101st line fails.
    if (++headerCount_ > limits_.maxHeaders) {
        fail(431, fmt::format("more than {} header lines", limits_.maxHeaders));
        return false;
    }
    std::string name = lower(l.substr(0, colon));
    std::string_view value = trimOws(l.substr(colon + 1));
    for (unsigned char c : value)
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            fail(400, "a header value holds a control character");
            return false;
        }
    // Counted apart because the map folds repeated headers into one entry. finishHead() refuses a
    // count above one.
    if (name == "content-length") ++contentLengthCount_;
    auto [it, fresh] = req_.headers.emplace(name, std::string(value));
    if (!fresh) it->second += ", " + std::string(value);
    return true;
}

// Runs at the blank line that ends the head and settles how the body is framed before a byte of it
// is read.
bool RequestReader::finishHead() {
    auto header = [this](const char* n) -> const std::string* {
        auto it = req_.headers.find(n);
        return it == req_.headers.end() ? nullptr : &it->second;
    };
    const std::string* te = header("transfer-encoding");
    const std::string* cl = header("content-length");
    // The two headers could disagree on where the body ends, and so on where the next request
    // starts.
    if (te && cl) {
        fail(400, "a request may not carry both Transfer-Encoding and Content-Length");
        return false;
    }
    if (contentLengthCount_ > 1) {
        fail(400, "a request may carry one Content-Length header");
        return false;
    }
    if (te) {
        if (req_.minorVersion == 0) {
            fail(400, "HTTP/1.0 requests may not be chunked");
            return false;
        }
        if (!equalsNoCase(trimOws(*te), "chunked")) {
            fail(501, "the only transfer coding taken is chunked");
            return false;
        }
        chunked_ = true;
    } else if (cl) {
        // A list such as "5, 5" is refused like two headers: nothing here sends it.
        if (cl->empty() || cl->find_first_not_of("0123456789") != std::string::npos) {
            fail(400, "Content-Length must be one whole number");
            return false;
        }
        // More digits than any limit has are refused without being converted.
        contentLength_ = cl->size() > 18 ? SIZE_MAX : std::stoull(*cl);
        // At most 18 digits reach stoull, which fit in 64 bits, so it cannot throw for range.
        // SIZE_MAX stands for a longer number and fails this comparison under any smaller limit.
        if (contentLength_ > limits_.maxBodyBytes) {
            fail(413, fmt::format("the request body is larger than {} bytes", limits_.maxBodyBytes));
            return false;
        }
    }
    const std::string* conn = header("connection");
    req_.keepAlive = req_.minorVersion == 1 ? !(conn && listHas(*conn, "close")) : (conn && listHas(*conn, "keep-alive"));
    const std::string* expect = header("expect");
    if (expect) {
        if (!equalsNoCase(trimOws(*expect), "100-continue")) {
            fail(417, "the only expectation met is 100-continue");
            return false;
        }
        req_.expectContinue = req_.minorVersion == 1 && (chunked_ || contentLength_ > 0);
    }
    // Without either framing header contentLength_ is still 0, and the request ends with its head.
    phase_ = chunked_ ? Phase::ChunkSize : contentLength_ > 0 ? Phase::Body : Phase::Done;
    return true;
}

// Each pass handles the current phase; a break leaves the switch and loops on, so one call can go
// through several phases. NeedMore keeps the state, and a later append() and advance() resume
// there.
RequestReader::Status RequestReader::advance() {
    for (;;) {
        switch (phase_) {
            case Phase::Failed: return Status::Failed;
            case Phase::Done: return Status::Done;
            case Phase::Head: {
                size_t before = pos_;
                std::string_view l;
                // The LF counts in headBytes_ but not in line()'s limit, so headBytes_ can end one
                // above maxHeadBytes; an unguarded subtraction would then wrap round to a huge
                // value.
                const size_t room = limits_.maxHeadBytes > headBytes_ ? limits_.maxHeadBytes - headBytes_ : 0;
                bool got = sawRequestLine_ ? line(l, room, 431, "request head")
                                           : line(l, std::min(room, limits_.maxRequestLine), 414, "request line");
                // line() returns false both for a refused line and for an incomplete one, so
                // phase_ has to be looked at first.
                if (phase_ == Phase::Failed) return Status::Failed;
                if (!got) return Status::NeedMore;
                started_ = true;
                headBytes_ += pos_ - before;
                if (!sawRequestLine_) {
                    // Four CRLFs make 8 bytes and are skipped; a fifth brings the count to 10 and
                    // is refused as a request line.
                    if (l.empty() && headBytes_ <= 8) continue;  // a stray line end before the request
                    if (!parseRequestLine(l)) return Status::Failed;
                } else if (l.empty()) {
                    if (!finishHead()) return Status::Failed;
                } else if (!parseHeader(l)) {
                    return Status::Failed;
                }
                break;
            }
            case Phase::Body: {
                size_t want = contentLength_ - req_.body.size();
                // Takes no more than is missing, so the bytes of a following request stay unread.
                // With contentLength_ 10 and 4 bytes read, 9 buffered bytes give up 6 and leave 3.
                size_t have = std::min(want, buf_.size() - pos_);
                req_.body.append(buf_, pos_, have);
                pos_ += have;
                if (req_.body.size() < contentLength_) return Status::NeedMore;
                phase_ = Phase::Done;
                break;
            }
            case Phase::ChunkSize: {
                std::string_view l;
                bool got = line(l, 1024, 400, "chunk size line");
                if (phase_ == Phase::Failed) return Status::Failed;
                if (!got) return Status::NeedMore;
                // Extensions after the semicolon are dropped: "1a;x=1" leaves "1a", and the loop
                // makes it 1 * 16 + 10 = 26.
                size_t semi = l.find(';');
                std::string_view digits = trimOws(l.substr(0, semi));
                // Sixteen hex digits are exactly 64 bits, so the shifts below lose nothing.
                if (digits.empty() || digits.size() > 16) return fail(400, "a chunk size must be 1 to 16 hex digits");
                uint64_t size = 0;
                for (char c : digits) {
                    int v = hexValue(c);
                    if (v < 0) return fail(400, "a chunk size must be hexadecimal");
                    size = size << 4 | static_cast<uint64_t>(v);
                }
                // The first comparison keeps the sum in the second from wrapping round for sizes
                // near the top of 64 bits. The announced size is judged, before its data is read.
                if (size > limits_.maxBodyBytes || req_.body.size() + size > limits_.maxBodyBytes)
                    return fail(413, fmt::format("the request body is larger than {} bytes", limits_.maxBodyBytes));
                if (size == 0) {
                    phase_ = Phase::Trailers;
                } else {
                    chunkLeft_ = static_cast<size_t>(size);
                    phase_ = Phase::ChunkData;
                }
                break;
            }
            case Phase::ChunkData: {
                size_t have = std::min(chunkLeft_, buf_.size() - pos_);
                req_.body.append(buf_, pos_, have);
                pos_ += have;
                chunkLeft_ -= have;
                // chunkLeft_ keeps the remainder across calls, so a chunk may arrive in pieces.
                if (chunkLeft_ > 0) return Status::NeedMore;
                phase_ = Phase::ChunkDataEnd;
                break;
            }
            case Phase::ChunkDataEnd: {
                // Exactly a line end follows the data; anything else is refused as soon as it shows.
                size_t have = buf_.size() - pos_;
                if (have == 0) return Status::NeedMore;
                if (buf_[pos_] == '\n') {
                    pos_ += 1;
                } else if (buf_[pos_] != '\r') {
                    return fail(400, "a chunk must end with a line end");
                } else if (have < 2) {
                    // A lone CR is the last byte so far; pos_ stays on it until the next byte
                    // shows whether it is a line end.
                    return Status::NeedMore;
                } else if (buf_[pos_ + 1] != '\n') {
                    return fail(400, "a chunk must end with a line end");
                } else {
                    pos_ += 2;
                }
                phase_ = Phase::ChunkSize;
                break;
            }
            case Phase::Trailers: {
                size_t before = pos_;
                std::string_view l;
                // headBytes_ and headerCount_ carry on from the head, so trailers spend what the
                // head left of the same limits.
                const size_t room = limits_.maxHeadBytes > headBytes_ ? limits_.maxHeadBytes - headBytes_ : 0;
                bool got = line(l, room, 431, "request head");
                if (phase_ == Phase::Failed) return Status::Failed;
                if (!got) return Status::NeedMore;
                headBytes_ += pos_ - before;
                if (l.empty()) {
                    phase_ = Phase::Done;
                    break;
                }
                // Trailer fields are read for their framing only; none of them changes the request.
                size_t colon = l.find(':');
                if (colon == std::string_view::npos || !isToken(l.substr(0, colon)))
                    return fail(400, "a trailer line must be NAME: VALUE");
                if (++headerCount_ > limits_.maxHeaders)
                    return fail(431, fmt::format("more than {} header lines", limits_.maxHeaders));
                break;
            }
        }
    }
}

// Keeps limits_ and the unread bytes and resets the rest. A pipelined request may already lie
// whole in buf_, so advance() can succeed before more bytes come.
void RequestReader::next() {
    buf_.erase(0, pos_);
    pos_ = 0;
    phase_ = Phase::Head;
    started_ = false;
    sawRequestLine_ = false;
    headBytes_ = headerCount_ = contentLength_ = chunkLeft_ = 0;
    chunked_ = false;
    contentLengthCount_ = 0;
    req_ = ParsedRequest{};
    errorStatus_ = 0;
    errorMessage_.clear();
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        // Other statuses take a phrase by range: 422 reads "Bad Request" and 502 "Internal Server
        // Error".
        default: return status < 300 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

// The type, length and connection lines are written here, so headers should not repeat them. The
// multimap lets one name fill several lines, as several Set-Cookie headers need.
std::string writeResponse(int status, std::string_view contentType, std::string_view body,
                          const std::multimap<std::string, std::string>& headers, bool keepAlive) {
    std::string out;
    out.reserve(160 + body.size());
    out += fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n", status, reasonPhrase(status),
                       contentType, body.size());
    for (auto& [k, v] : headers) {
        // Header values come from the server itself; a line end in one would split the answer.
        if (k.find_first_of("\r\n") != std::string::npos || v.find_first_of("\r\n") != std::string::npos) continue;
        out += k;
        out += ": ";
        out += v;
        out += "\r\n";
    }
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    return out;
}

}  // namespace hv::server::wire
