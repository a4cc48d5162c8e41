/*
 * Sends the tournament's three kinds of score request and turns each reply into one signal. The
 * public calls make a record with add and hand it to post, which starts the transport with the
 * record as user data. Update runs the transport, whose completion comes back through
 * onRequestComplete to complete, succeed and, on a bad reply, fail; update also fails records
 * whose deadline has passed. The answered flag keeps the deadline and the completion from both
 * emitting. A record must stay in m_pending while the transport holds its pointer, so a started
 * one is erased only on completion.
 */
#include "cServerScore.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "serverResponse.h"
#include "system/documents/gameDocument.h"

#include <cmath>

namespace {

constexpr const char* kConfigPath = "game/survival_cfg.xml";

// A name outside the three known ones becomes KIND_OTHER, so an extra config entry is stored under
// a key that none of the public requests looks up.
int kindOf(const std::string& name)
{
    if (name == "UpdateScore")
        return cServerScore::KIND_UPDATE_SCORE;
    if (name == "GetUsersScore")
        return cServerScore::KIND_USERS_SCORE;
    if (name == "GetTournamentId")
        return cServerScore::KIND_TOURNAMENT_ID;
    return cServerScore::KIND_OTHER;
}

// Members of the server's answer, each of the type the protocol gives it.
bool readInt(const rapidjson::Value& object, const char* name, int& out)
{
    // FindMember needs an object, so callers check IsObject first. IsInt refuses 5.0 and "5", and
    // on failure out keeps its old value.
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsInt())
        return false;
    out = member->value.GetInt();
    return true;
}

// Strict reading: one malformed row rejects the whole table. Rows read before it remain in out, so
// a caller must ignore out when the result is false.
bool readUsersScore(const rapidjson::Value& root, cServerScore::tScores& out)
{
    // An object in place of the table is the server's way of saying that
    // nobody has a score yet.
    if (root.IsObject())
        return true;
    if (!root.IsArray())
        return false;
    for (const rapidjson::Value& element : root.GetArray()) {
        if (!element.IsObject())
            return false;
        const auto id = element.FindMember("user_id");
        int score = 0;
        if (id == element.MemberEnd() || !id->value.IsString() || !readInt(element, "score", score))
            return false;
        // The length is passed on, so an id with a zero character inside is not cut short.
        out.emplace_back(std::string(id->value.GetString(), id->value.GetStringLength()), score);
    }
    return true;
}

// May return false with out.first already written; succeed therefore reads into a local pair and
// stores it only after a full success.
bool readTournament(const rapidjson::Value& root, cServerScore::tTournament& out)
{
    if (!root.IsObject() || !readInt(root, "tournament_id", out.first) || out.first < 0)
        return false;
    const auto seconds = root.FindMember("seconds_to_finish");
    if (seconds == root.MemberEnd() || !seconds->value.IsNumber())
        return false;
    const double value = seconds->value.GetDouble();
    // The range check comes before the narrowing to float: 86400.5 passes, while -1 and 2e9 reject
    // the reply.
    if (!std::isfinite(value) || value < 0.0 || value > 1e9)
        return false;
    out.second = float(value);
    return true;
}

} // namespace

// Delegates with an empty map first, so the transport is fully set up before readConfig fills in
// the URLs.
cServerScore::cServerScore() : cServerScore(std::map<int, std::string>{})
{
    readConfig();
}

cServerScore::cServerScore(std::map<int, std::string> urls)
    : m_urls(std::move(urls)), m_transport(std::make_unique<Engine::cCurlHttpTransport>())
{
    m_transport->setTimeouts(kConnectTimeout, kLowSpeedTime);
    // 30 + 5 = 35 seconds: the transport's own limit lies beyond the request deadline, so an
    // overdue request is normally answered by update first and its record freed by the later
    // completion.
    m_transport->setTotalTimeout(long(kRequestDeadline) + 5);
    m_transport->setMaxBodySize(kMaxReplySize);
}

cServerScore::~cServerScore()
{
    // Requests in flight end without an answer before their records go.
    m_transport.reset();
    m_pending.clear();
}

void cServerScore::readConfig()
{
    readGameDocument(kConfigPath, [this](Engine::iXML& root) {
        Engine::iXML* requests = nullptr;
        if (!root.getChild("requests", requests) || !requests)
            return;
        // Backwards, so that of two entries of one name the first one wins.
        for (int i = requests->getChildCount() - 1; i >= 0; --i) {
            Engine::iXML* node = nullptr;
            if (!requests->getChildAt(i, node) || !node)
                continue;
            std::string name, url;
            Engine::stringToNarrow(name, node->getAttribute("name"));
            Engine::stringToNarrow(url, node->getAttribute("url"));
            m_urls[kindOf(name)] = url;
        }
    });
}

sScoreRequest* cServerScore::add(int kind, int cookie)
{
    auto record = std::make_unique<sScoreRequest>();
    record->kind = kind;
    record->cookie = cookie;
    // A request added at game time 12 gets deadline 42 and fails in the first update that finds
    // m_time at 42 or more.
    record->deadline = m_time + kRequestDeadline;
    m_pending.push_back(std::move(record));
    return m_pending.back().get();
}

void cServerScore::post(sScoreRequest* record, const std::vector<std::pair<std::string, std::string>>& fields)
{
    // A kind with no configured URL is still posted, with an empty address, so its outcome runs
    // through the same started flag as the others.
    const auto url = m_urls.find(record->kind);
    const std::string address = url == m_urls.end() ? std::string() : url->second;
    record->started =
        m_transport->postForm(address.c_str(), record->kind, fields, &cServerScore::onRequestComplete, record);
    if (record->started)
        return;
    // Not started: answered on the next update, never inside the request.
    Engine::log("(WW) cServerScore: request %d to '%s' not started", record->kind, address.c_str());
    // With the deadline at the current time, the next update finds the record overdue even if its
    // dt is 0.
    record->deadline = m_time;
}

void cServerScore::updateScore(const Engine::cString& userId, int score, int cookie)
{
    post(add(KIND_UPDATE_SCORE, cookie), {{"user_id", userId}, {"score", std::to_string(score)}});
}

void cServerScore::getUsersScore(const std::vector<Engine::cString>& ids, int shift, int cookie)
{
    std::string joined;
    // Ids are joined with commas and no trailing one: "7" and "9" give "7,9".
    for (size_t i = 0; i < ids.size(); ++i)
        joined += (i ? "," : "") + ids[i];
    post(add(KIND_USERS_SCORE, cookie), {{"user_id", joined}, {"tournament_shift", std::to_string(shift)}});
}

void cServerScore::getTournamentId(int cookie) { post(add(KIND_TOURNAMENT_ID, cookie), {}); }

void cServerScore::update(float dt)
{
    // A zero or negative step leaves the clock alone, so deadlines never move further away.
    if (dt > 0.0f)
        m_time += dt;
    m_transport->update();
    // Overdue requests fail now. A record whose request never started goes
    // with its answer; the others when the transport lets them go. A
    // listener may add requests meanwhile: they join the list's end.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // The answered flag is set before fail emits. Appending to a std::list keeps iterators
        // valid, so listeners can add requests during the loop.
        sScoreRequest* record = it->get();
        if (!record->answered && record->deadline <= m_time) {
            record->answered = true;
            fail(*record);
        }
        if (record->answered && !record->started)
            it = m_pending.erase(it);
        else
            ++it;
    }
}

void cServerScore::onRequestComplete(Engine::sHttpRequest*, std::vector<char>* body, void* userData)
{
    // The user data carries the record, so the object itself is found through the singleton. A
    // missing body goes on as an empty one.
    cServerScore* self = getInstance();
    auto* record = static_cast<sScoreRequest*>(userData);
    if (!self || !record)
        return;
    std::vector<char> empty;
    self->complete(record, body ? *body : empty);
}

void cServerScore::complete(sScoreRequest* record, std::vector<char>& body)
{
    if (!record->answered) {
        record->answered = true;
        succeed(*record, body);
    }
    // The record is erased after the signal has been emitted, because succeed and fail still read
    // it. An overdue record skips the signal and is only erased here.
    m_pending.remove_if([record](const std::unique_ptr<sScoreRequest>& p) { return p.get() == record; });
}

bool cServerScore::readUsersScoreReply(std::vector<char>& body, tScores& out)
{
    rapidjson::Document doc;
    if (!Engine::isValidServerResponse(body, doc))
        return false;
    if (!readUsersScore(doc, out)) {
        Engine::log("(WW) cServerScore: a scores reply of another shape");
        return false;
    }
    return true;
}

bool cServerScore::readTournamentReply(std::vector<char>& body, tTournament& out)
{
    rapidjson::Document doc;
    if (!Engine::isValidServerResponse(body, doc))
        return false;
    if (!readTournament(doc, out)) {
        Engine::log("(WW) cServerScore: a tournament reply of another shape");
        return false;
    }
    return true;
}

void cServerScore::succeed(const sScoreRequest& record, std::vector<char>& body)
{
    const intptr_t cookie = record.cookie;
    if (record.kind == KIND_USERS_SCORE) {
        tScores scores;
        if (!readUsersScoreReply(body, scores)) {
            fail(record);
            return;
        }
        m_onUsersScore.emit(true, scores, cookie);
        return;
    }
    if (record.kind == KIND_TOURNAMENT_ID) {
        tTournament tournament;
        if (!readTournamentReply(body, tournament)) {
            fail(record);
            return;
        }
        // The getters' values change only after a complete reply and before the signal, so a
        // listener that calls them sees the new tournament.
        m_tournamentId = tournament.first;
        m_secondsToFinish = tournament.second;
        m_onTournamentId.emit(true, tournament, cookie);
        return;
    }
    rapidjson::Document doc;
    if (!Engine::isValidServerResponse(body, doc)) {
        fail(record);
        return;
    }
    // A score counts as accepted only when the reply is an object whose "rs" is the integer 1;
    // other valid replies emit false.
    int rs = 0;
    if (record.kind == KIND_UPDATE_SCORE)
        m_onScoreUpdated.emit(doc.IsObject() && readInt(doc, "rs", rs) && rs == 1, cookie);
}

// Sends the caller's cookie with an empty table or a zero pair. The last good tournament id and
// time stay in the members.
void cServerScore::fail(const sScoreRequest& record)
{
    const intptr_t cookie = record.cookie;
    switch (record.kind) {
    case KIND_UPDATE_SCORE: m_onScoreUpdated.emit(false, cookie); break;
    case KIND_USERS_SCORE: m_onUsersScore.emit(false, tScores{}, cookie); break;
    case KIND_TOURNAMENT_ID: m_onTournamentId.emit(false, tTournament{0, 0.0f}, cookie); break;
    default: break;
    }
}
