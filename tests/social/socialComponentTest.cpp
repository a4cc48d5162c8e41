// The social component over its offline back end: who the player and the
// friends are with and without the users file, the facade's states and
// records, and requests made while no component exists.
#include "social/cFacebookComponent.h"
#include "social/cFacebookComponentImpl_Dummy.h"
#include "social/iFacebookDelegate.h"

#include "support/memoryFileManager.h"

#include "cResource.h"
#include "cResourceManager.h"
#include "log.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every answer, in the order it came.
struct sAnswer {
    std::string kind;
    // The default matches neither 0 nor 1, the two error values the tests expect, so the empty
    // answer that answer() falls back on cannot pass an error check.
    int error = -1;
    int value = 0;
    void* userData = nullptr;
    std::vector<sFacebookUser> users;
};

// Writes into a vector it does not own, so that vector has to outlive the delegate. The optional
// flag is set by the destructor and shows a test when the delegate was deleted.
class cRecordingDelegate : public iFacebookDelegate {
public:
    explicit cRecordingDelegate(std::vector<sAnswer>& answers, bool* deleted = nullptr)
        : m_answers(answers), m_deleted(deleted)
    {
    }
    ~cRecordingDelegate() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void onLogin(int error, int state, void* userData) override { add("login", error, state, userData); }
    void onLogout(int error, int state, void* userData) override { add("logout", error, state, userData); }
    void onGetUserInfo(int error, sFacebookUser& user, void* userData) override
    {
        // A single user is stored as a list of one, so both kinds of request can be checked
        // through the same field. A failed request for one user therefore shows as one empty user,
        // not as an empty list.
        add("user", error, 0, userData).users = {user};
    }
    void onGetUserFriends(int error, std::vector<sFacebookUser>& friends, void* userData) override
    {
        add("friends", error, 0, userData).users = friends;
    }
    void onSetUserScore(int error, void* userData) override { add("score", error, 0, userData); }

private:
    sAnswer& add(const char* kind, int error, int value, void* userData)
    {
        // The returned reference is good until the next answer makes the vector grow, so the
        // callers fill in the users in the same statement.
        return m_answers.emplace_back(sAnswer{kind, error, value, userData, {}});
    }
    std::vector<sAnswer>& m_answers;
    bool* m_deleted;
};

std::vector<std::string> ids(const std::vector<sFacebookUser>& users)
{
    std::vector<std::string> out;
    for (const sFacebookUser& user : users)
        out.push_back(user.id);
    return out;
}

// Sends the component's answers to m_answers and its log lines to m_log. The back end's users are
// static and outlast a component, so they are reset both before and after each test.
class SocialComponent : public testing::Test {
protected:
    void SetUp() override
    {
        cFacebookComponentImpl_Dummy::resetUsers();
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed; a later log line would otherwise write to a vector that is gone.
        m_previousSink = Engine::setLogSink([this](std::string_view, std::string_view line) {
            m_log.emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The component goes first, while the answers and the log sink still exist. Left to the
        // destructor it would outlive m_answers, because members are destroyed in reverse order of
        // declaration.
        m_component.reset();
        Engine::setLogSink(m_previousSink);
        cFacebookComponentImpl_Dummy::resetUsers();
    }
    // A second call replaces the earlier text under the same name, which is how a test edits the
    // file while a component is running.
    void addUsersFile(const std::string& text) { m_files.files["facebook_users.xml"] = {text.begin(), text.end()}; }
    cFacebookComponent& create()
    {
        // On a repeated call the new component is built before the assignment deletes the old one,
        // so for a moment both exist. A test that calls this in a loop relies on the old one's
        // deletion leaving the new one in service.
        m_component = createFacebookComponent(new cRecordingDelegate(m_answers));
        return *m_component;
    }
    // The one answer the last request gave.
    const sAnswer& answer()
    {
        EXPECT_FALSE(m_answers.empty());
        static const sAnswer none;
        return m_answers.empty() ? none : m_answers.back();
    }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::cMemoryFileManager m_files;
    std::unique_ptr<cFacebookComponent> m_component;
    std::vector<sAnswer> m_answers;
    std::vector<std::string> m_log;
    Engine::LogSink m_previousSink;
};

// An arbitrary non-null pointer that is compared and not dereferenced; it shows that a request
// hands its user data through unchanged.
void* const kUserData = reinterpret_cast<void*>(uintptr_t(0x5eed));

TEST_F(SocialComponent, AnswersFromTheBuiltInUsersWithoutAFile)
{
    create();
    cFacebookComponent::login(kUserData, 0);

    struct sCase {
        const char* request;
        std::string id;
        int error;
        std::vector<std::string> ids;
    };
    // Seventeen friends, "2" to "18". The player is "1" and is not among their own friends.
    const std::vector<std::string> everyone = {"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10",
                                               "11", "12", "13", "14", "15", "16", "17", "18"};
    // The game friends are every fourth friend starting with the first: positions 0, 4, 8, 12 and
    // 16 give "2", "6", "10", "14" and "18". An unknown id such as "19" answers error 1 with one
    // empty user, hence the expected list {""} and not {}.
    const sCase cases[] = {
        {"friends", "", 0, everyone},
        {"game friends", "", 0, {"2", "6", "10", "14", "18"}},
        {"user", "me", 0, {"1"}},
        {"user", "1", 0, {"1"}},
        {"user", "7", 0, {"7"}},
        {"user", "19", 1, {""}},
        {"user", "", 1, {""}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.id);
        // Cleared for each case so that the size check below proves two things: the request
        // answered exactly once, and it did so before returning.
        m_answers.clear();
        const std::string request = c.request;
        if (request == "friends")
            cFacebookComponent::getUserFriends(c.id, kUserData, 0);
        else if (request == "game friends")
            cFacebookComponent::getUserGameFriends(c.id, kUserData, 0);
        else
            cFacebookComponent::getUserInfo(c.id, kUserData, 0);
        ASSERT_EQ(m_answers.size(), 1u);
        EXPECT_EQ(answer().error, c.error);
        EXPECT_EQ(answer().userData, kUserData);
        EXPECT_EQ(ids(answer().users), c.ids);
        for (const sFacebookUser& user : answer().users)
            EXPECT_EQ(user.type, c.error ? sFacebookUser::TYPE_EMPTY : sFacebookUser::TYPE_KNOWN);
    }

    // Each built-in user is a person of their own.
    cFacebookComponent::getUserFriends("", nullptr, 0);
    // A copy, because the player is added to it: 17 friends and the player make 18 users to
    // compare.
    std::vector<sFacebookUser> users = answer().users;
    users.push_back(cFacebookComponentImpl_Dummy::getLocalUser());
    std::set<std::string> names, emails, avatars;
    for (const sFacebookUser& user : users) {
        EXPECT_FALSE(user.name.empty());
        names.insert(user.name);
        emails.insert(user.email);
        avatars.insert(user.avatar);
    }
    // A set drops duplicates, so two users sharing a name would leave 17 entries against 18 users.
    // The same reasoning holds for the addresses and the avatars.
    EXPECT_EQ(names.size(), users.size());
    EXPECT_EQ(emails.size(), users.size());
    EXPECT_EQ(avatars.size(), users.size());
}

TEST_F(SocialComponent, UserRequestsBeforeLoginFailEvenForThePlayer)
{
    create();
    // All three ids are answered once the player is logged in, so the error here comes from the
    // missing login and not from an unknown id.
    for (const char* id : {"me", "1", "7"}) {
        cFacebookComponent::getUserInfo(id, kUserData, 0);
        EXPECT_EQ(answer().error, 1) << id;
        // A failed request for one user hands over a default user, while the failed friends
        // requests below hand over an empty list.
        EXPECT_EQ(answer().users, std::vector<sFacebookUser>{sFacebookUser()}) << id;
    }
    cFacebookComponent::getUserFriends("", kUserData, 0);
    EXPECT_EQ(answer().error, 1);
    EXPECT_TRUE(answer().users.empty());
    cFacebookComponent::getUserGameFriends("", kUserData, 0);
    EXPECT_EQ(answer().error, 1);
    EXPECT_TRUE(answer().users.empty());

    // After a log-out the same holds again, and the log-out answers no user data.
    cFacebookComponent::login(kUserData, 0);
    cFacebookComponent::logout(kUserData, 0);
    EXPECT_EQ(answer().kind, "logout");
    EXPECT_EQ(answer().userData, nullptr);
    // State 1 is a component that exists but is not logged in; a login answers 2.
    EXPECT_EQ(answer().value, 1);
    cFacebookComponent::getUserInfo("me", kUserData, 0);
    EXPECT_EQ(answer().error, 1);
}

TEST_F(SocialComponent, TheFileNamesThePlayerAndTheFriends)
{
    // The list's tags sort "me" before "user"; the friends keep the order
    // written, and the second "5" is never answered.
    addUsersFile("<users me='list'><other/><list>"
                 "<user id='5' name='First five' email='a@b.example' avatar='social/avatar_05.png'/>"
                 "<me id='77' name='Tom&#233;' email='me@b.example'/>"
                 "<user id='9' name='Nine'/>"
                 "<user id='5' name='Second five'/>"
                 "</list></users>");
    create();
    cFacebookComponent::login(nullptr, 0);

    cFacebookComponent::getUserFriends("", nullptr, 0);
    // The repeated id stays in the friends list. It is the lookup by id further down that stops at
    // the first match and so leaves "Second five" out.
    EXPECT_EQ(ids(answer().users), (std::vector<std::string>{"5", "9", "5"}));
    EXPECT_EQ(answer().users[0], sFacebookUser(2, "5", "First five", "a@b.example", "social/avatar_05.png"));
    cFacebookComponent::getUserGameFriends("", nullptr, 0);
    // Three friends reach no further than position 2, so of the every-fourth choice just position
    // 0 remains.
    EXPECT_EQ(ids(answer().users), std::vector<std::string>{"5"});

    cFacebookComponent::getUserInfo("me", nullptr, 0);
    // The character reference 233 is U+00E9 and comes back as its two UTF-8 bytes, C3 A9. The
    // avatar attribute missing from the file becomes an empty string.
    EXPECT_EQ(answer().users[0], sFacebookUser(2, "77", "Tom\xC3\xA9", "me@b.example", ""));
    cFacebookComponent::getUserInfo("5", nullptr, 0);
    EXPECT_EQ(answer().users[0].name, "First five");
    // "2" is a built-in friend, and it is unknown here because the friends from the file replace
    // the built-in ones instead of joining them.
    cFacebookComponent::getUserInfo("2", nullptr, 0);
    EXPECT_EQ(answer().error, 1);
}

TEST_F(SocialComponent, AFileWithoutFriendsKeepsTheBuiltInOnes)
{
    // A null name means the built-in player is expected to remain. The first case shows that
    // player and friends are replaced independently: the name comes from the file while the 17
    // built-in friends stay.
    struct sCase {
        const char* text;
        const char* localName; // the player's name after reading it
    };
    const sCase cases[] = {
        {"<users me='list'><list><me id='1' name='Only me'/></list></users>", "Only me"},
        {"<users><list><user id='40'/></list></users>", nullptr},        // no "me" attribute
        {"<users me='missing'><list><user id='40'/></list></users>", nullptr}, // no such list
        {"<users me='list'><list></list></users>", nullptr},
        {"not a document", nullptr},
    };
    // Read before the loop, while the users are still the ones SetUp reset, because reading a file
    // can change the local user.
    const std::string builtIn = cFacebookComponentImpl_Dummy::getLocalUser().name;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this reset the "Only me" read in the first case could still be there in the next
        // ones, which expect the built-in name.
        cFacebookComponentImpl_Dummy::resetUsers();
        addUsersFile(c.text);
        create();
        cFacebookComponent::login(nullptr, 0);
        cFacebookComponent::getUserFriends("", nullptr, 0);
        ASSERT_EQ(answer().users.size(), 17u);
        EXPECT_EQ(answer().users.front().id, "2");
        cFacebookComponent::getUserInfo("me", nullptr, 0);
        EXPECT_EQ(answer().users[0].name, c.localName ? c.localName : builtIn);
    }
}

TEST_F(SocialComponent, AnEditedFileShowsAtTheNextRequest)
{
    addUsersFile("<users me='list'><list><user id='5'/></list></users>");
    create();
    cFacebookComponent::login(nullptr, 0);
    // The text changes after login, so the answer {"6", "8"} shows that the list is not fixed when
    // the player logs in.
    addUsersFile("<users me='list'><list><user id='6'/><user id='8'/></list></users>");
    cFacebookComponent::getUserFriends("", nullptr, 0);
    EXPECT_EQ(ids(answer().users), (std::vector<std::string>{"6", "8"}));
}

// Counts the users documents deleted, passing every deletion on to the
// resource manager's own hook.
int s_usersDocumentsDeleted = 0;
// The hook that was installed before countDeletions. It lives at file scope because a plain
// function has to reach it.
Engine::cResource::ForgetHook s_managerHook = nullptr;
void countDeletions(Engine::iResource* resource)
{
    if (resource->getName() == "facebook_users.xml")
        ++s_usersDocumentsDeleted;
    if (s_managerHook)
        s_managerHook(resource);
}

TEST_F(SocialComponent, NoUsersDocumentOutlivesItsRequest)
{
    addUsersFile("<users me='list'><list><user id='5'/></list></users>");
    // Created before the hook is exchanged, so that the hook saved on the next line is the
    // manager's and countDeletions can pass deletions on to it.
    Engine::cResourceManager resources;
    s_managerHook = Engine::cResource::setForgetHook(&countDeletions);
    s_usersDocumentsDeleted = 0;
    // The starting count is subtracted later, so files opened before this point do not count as
    // reads.
    const int opened = m_files.opened;

    create();
    cFacebookComponent::login(nullptr, 0);
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i)
        cFacebookComponent::getUserFriends("", nullptr, 0);
    cFacebookComponent::getUserInfo("5", nullptr, 0);

    // Every request read the file, and every document read is gone again.
    const int reads = m_files.opened - opened;
    // 40 friends requests and one user request make at least 41 reads. The check is a lower bound
    // because creating the component or logging in may read the file as well.
    EXPECT_GE(reads, kRequests + 1);
    // Compares all files opened with the users documents deleted, so it holds as long as nothing
    // else is opened through m_files in between.
    EXPECT_EQ(s_usersDocumentsDeleted, reads);
    std::set<std::string> cached;
    resources.getResourceNames(cached);
    EXPECT_EQ(cached.count("facebook_users.xml"), 0u);
    // The component is deleted while the local resource manager still exists, and the hook is put
    // back after that. The checks above are EXPECTs, since the early return of an ASSERT would
    // leave countDeletions installed for later tests.
    m_component.reset();
    Engine::cResource::setForgetHook(s_managerHook);
}

TEST_F(SocialComponent, TheFacadeOwnsItsDelegateAndFollowsTheState)
{
    EXPECT_EQ(createFacebookComponent(nullptr), nullptr);
    EXPECT_EQ(cFacebookComponent::getState(), 0);

    // The delegate's destructor writes to this local, so the component must be deleted before the
    // test returns.
    bool deleted = false;
    m_component = createFacebookComponent(new cRecordingDelegate(m_answers, &deleted));
    ASSERT_NE(m_component, nullptr);
    // The states seen here are 0 without a component, 1 with one that is logged out, and 2 after
    // login. A log-out goes back to 1, not to 0.
    EXPECT_EQ(cFacebookComponent::getState(), 1);
    EXPECT_EQ(cFacebookComponent::login(kUserData, 0), 0);
    EXPECT_EQ(cFacebookComponent::getState(), 2);
    EXPECT_EQ(answer().kind, "login");
    EXPECT_EQ(answer().error, 0);
    EXPECT_EQ(answer().value, 2);
    EXPECT_EQ(answer().userData, kUserData);
    cFacebookComponent::logout(kUserData, 0);
    EXPECT_EQ(cFacebookComponent::getState(), 1);

    EXPECT_FALSE(deleted);
    m_component.reset();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(cFacebookComponent::getState(), 0);
}

TEST_F(SocialComponent, TheFacadeWithAUserIdReportsIt)
{
    m_component = std::make_unique<cFacebookComponent>("1234", new cRecordingDelegate(m_answers));
    EXPECT_EQ(cFacebookComponent::getUserId(), "1234");
    EXPECT_EQ(cFacebookComponent::getState(), 1);
    // Passes the component its own id, which must survive even if the getter returns a reference
    // to the very string being set.
    cFacebookComponent::setUserId(cFacebookComponent::getUserId());
    EXPECT_EQ(cFacebookComponent::getUserId(), "1234");
    cFacebookComponent::setUserId("99");
    EXPECT_EQ(cFacebookComponent::getCurrentUserId(), "99");
}

TEST_F(SocialComponent, GetUserKeepsOneRecordPerUnknownId)
{
    cFacebookComponent& component = create();
    // Comparing addresses shows that both calls return the same record and not equal copies.
    EXPECT_EQ(&component.getUser("PLAYER"), &component.getUser("PLAYER"));
    EXPECT_EQ(component.getUser("PLAYER").type, sFacebookUser::TYPE_PLAYER);
    EXPECT_TRUE(component.getKnownUsers().empty());

    sFacebookUser& stranger = component.getUser("42");
    EXPECT_TRUE(logged("Assert Message('wrong user')"));
    EXPECT_EQ(stranger, sFacebookUser(3, "42", "", "", ""));
    // Written through the returned reference, so finding the name again below proves that the
    // caller was given the stored record.
    stranger.name = "Kept";
    // Drops the first lookup's message, so that the check below shows the second lookup of "42"
    // finds the record and does not complain again.
    m_log.clear();
    EXPECT_EQ(component.getUser("42").name, "Kept");
    EXPECT_FALSE(logged("wrong user"));
    EXPECT_EQ(component.getKnownUsers().size(), 1u);
}

TEST_F(SocialComponent, RequestsWithoutAComponentFailAndSayWhy)
{
    // Before any component, and after one was deleted.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second round logs in before deleting, so a state, user id or delegate left behind by
        // the old component would show up in the checks.
        if (round == 1) {
            create();
            cFacebookComponent::login(nullptr, 0);
            m_component.reset();
        }
        m_answers.clear();
        m_log.clear();
        EXPECT_EQ(cFacebookComponent::login(kUserData, 0), 1);
        EXPECT_EQ(cFacebookComponent::getUserInfo("me", kUserData, 0), 1);
        EXPECT_EQ(cFacebookComponent::getUserFriends("", kUserData, 0), 1);
        EXPECT_EQ(cFacebookComponent::getUserGameFriends("", kUserData, 0), 1);
        EXPECT_EQ(cFacebookComponent::setUserScore("1", 10, kUserData, 0), 1);
        EXPECT_EQ(cFacebookComponent::sendGift("2", "", "", "", nullptr, 0), 1);
        EXPECT_EQ(cFacebookComponent::refreshInfo(), 1);
        cFacebookComponent::setUserId("5");
        EXPECT_EQ(cFacebookComponent::getUserId(), "");
        EXPECT_EQ(cFacebookComponent::getState(), 0);
        EXPECT_TRUE(m_answers.empty());
        EXPECT_TRUE(logged("(WW) cFacebookComponent::getUserFriends"));
    }
}

TEST_F(SocialComponent, OtherRequestsAnswerAtOnce)
{
    // Adds the callbacks that return strings and keeps each one as an sEcho in order of arrival,
    // so a single comparison covers contents and order.
    struct sEchoDelegate : cRecordingDelegate {
        using cRecordingDelegate::cRecordingDelegate;
        void onSendRequest(int error, const std::string& a, const std::string& b, void* userData) override
        {
            echoes.push_back({error, a, b, userData});
        }
        void onSendGift(int error, const std::string& a, const std::string& b, int last) override
        {
            // The last argument is an int here, and it is stored in the pointer field so that
            // gifts share the record type; an expected nullptr stands for 0.
            echoes.push_back({error, a, b, reinterpret_cast<void*>(intptr_t(last))});
        }
        void onSendRequest(int error, const std::string& a, const std::string& b) override
        {
            echoes.push_back({error, a, b, nullptr});
        }
        void onPostFeed(int error, int posted, void* userData) override
        {
            echoes.push_back({error, std::to_string(posted), "", userData});
        }
        struct sEcho {
            int error;
            std::string a, b;
            void* userData;
            bool operator==(const sEcho&) const = default;
        };
        std::vector<sEcho> echoes;
    };
    // The component owns the delegate, so this pointer is good only while m_component holds it;
    // the echoes are read before TearDown.
    auto* delegate = new sEchoDelegate(m_answers);
    m_component = createFacebookComponent(delegate);
    cFacebookComponent::sendRequest("to", "message", "data", "title", kUserData, 0);
    m_component->sendGiftTo("to", "message", "gift", "title", kUserData, 0);
    cFacebookComponent::sendRequest("to", "message", "data", 0);
    cFacebookComponent::postFeed("1", "text", "", "", kUserData, 0);
    using sEcho = sEchoDelegate::sEcho;
    // The two forms of sendRequest return their strings in opposite order: the one with user data
    // gives "data", "to", the short one "to", "data". The gift comes back without kUserData, and
    // message and title are not returned at all.
    EXPECT_EQ(delegate->echoes, (std::vector<sEcho>{{0, "data", "to", kUserData},
                                                    {0, "gift", "to", nullptr},
                                                    {0, "to", "data", nullptr},
                                                    {0, "1", "", kUserData}}));
    cFacebookComponent::setUserScore("1", 5, kUserData, 0);
    EXPECT_EQ(answer().kind, "score");
    EXPECT_EQ(answer().userData, kUserData);
}

} // namespace
