/*
 * Feeds canned response bodies to ReadTranslationAnswer and checks the text or the error it gives.
 * The text comes from the first element of each sentence in the root's first list, joined by
 * single spaces; a blank result counts as no text.
 */
#include <gtest/gtest.h>

#include "game/dialogue/TranslationAnswer.h"
#include "tests/support/CaseName.h"

namespace {

struct Case : testing_support::NamedCase {
  std::string body;
  std::optional<std::string> text;
  std::string error;  // part of the message when there is no text
};

class TranslationAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(TranslationAnswerTest, ReadsTheSentences) {
  std::string error;
  EXPECT_EQ(game::ReadTranslationAnswer(GetParam().body, &error), GetParam().text);
  // An empty expected message is found at position 0 of any string, so this check binds just the
  // cases that expect no text.
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The separator is added whatever the sentences hold: "word " and "second" end up two spaces
// apart, and [5], which has no string, counts as empty and gives " b".
INSTANTIATE_TEST_SUITE_P(
    Answers, TranslationAnswerTest,
    ::testing::Values(
        Case{"OneSentence", R"([[["Ciao","Hello",null,null,10]],null,"en"])", "Ciao", ""},
        Case{"TwoSentencesJoinedByASpace", R"([[["Uno.","One."],["Due.","Two."]]])", "Uno. Due.",
             ""},
        Case{"ASentenceEndingInASpaceGivesTwo", R"([[["word ","w"],["second","s"]]])",
             "word  second", ""},
        Case{"OneEmptySentenceIsNoText", R"([[["","x"]]])", std::nullopt, "no text"},
        Case{"OnlySpacesAreNoText", R"([[["  ","x"],[" ","y"]]])", std::nullopt, "no text"},
        Case{"OnlyBlanksAreNoText", R"([[[" \n\t\r","x"]]])", std::nullopt, "no text"},
        Case{"NoSentencesIsNoText", R"([[]])", std::nullopt, "no text"},
        Case{"ALeadingSpaceIsKept", R"([[[" a","x"]]])", " a", ""},
        Case{"SentenceWithoutTextCountsEmpty", R"([[[5],["b"]]])", " b", ""},
        Case{"NotJson", "<html>", std::nullopt, "the answer is not JSON"},
        Case{"EmptyRoot", "[]", std::nullopt, "no list of sentences"},
        Case{"ObjectRoot", R"({"a":[]})", std::nullopt, "no list of sentences"},
        Case{"FirstElementNotAList", R"(["text"])", std::nullopt, "no list of sentences"}),
    testing_support::CaseName());

}  // namespace
