/*
 * Builds the topic catalogue at compile time from a table of titles in code page 866. MakeStems
 * writes each topic's number as text, the static assertions check the titles against the topic
 * count and those numbers, and MakeCatalogue gathers pointers to both into the one exported
 * record. The record owns nothing: it points at constants that last as long as the program. A new
 * topic needs both a title here and a larger TopicCount.
 */
#include "common/topic_catalogue.h"

#include <iterator>

#include "common/text/cp866.h"

namespace common {

namespace {

constexpr const char* Titles[] = {
    cp866<"1.Введение в физиологию.Физиология клетки.">,
    cp866<"2.Биопотенциалы.Регистрация потенциалов действия.">,
    cp866<"3.Законы раздражения возбудимых тканей.">,
    cp866<"4.Физиология нейрона.">,
    cp866<"5.Физиология нервных центров.">,
    cp866<"6.Интегративная деятельность ЦНС.">,
    cp866<"7.Физиология вегетативной нервной системы.">,
    cp866<"8.Физиология эндокринной системы.">,
    cp866<"9.Физиология мышц.">,
    cp866<"10.Статические и статокинетические рефлексы.Проприоцептивные рефлексы.">,
    cp866<"11.Физико-химические свойства крови.">,
    cp866<"12.Физиология эритроцитарной и лейкоцитарной систем">,
    cp866<"13.Регуляция агрегатного состояния крови. Группы крови.">,
    cp866<"14.Физиологические свойства сердечной мышцы.">,
    cp866<"15.Регуляция сердечной деятельности.">,
    cp866<"16.Нагнетательная функция сердца.">,
    cp866<"17.Регуляция гемодинамики.">,
    cp866<"18.Физиология внешнего дыхания.">,
    cp866<"19.Регуляция дыхания.">,
    cp866<"20.Физиология обмена веществ и функциональная система питания.">,
    cp866<"21.Физиология терморегуляции.">,
    cp866<"22.Физиология кислотно-основного состояния.">,
    cp866<"23.Пищеварение в полости рта и желудка.">,
    cp866<"24.Пищеварение в тонком и толстом кишечнике.">,
    cp866<"25.Физиология выделения.">,
    cp866<"26.Общая характеристика анализаторов.">,
    cp866<"27.Физиология зрительного анализатора.">,
    cp866<"28.Физиология слухового и вестибулярного анализаторов.">,
    cp866<"29.Физиология высшей нервной деятельности (1 занятие).">,
    cp866<"30.Физиология высшей нервной деятельности (2 занятие).">,
    cp866<"31.Физиология высшей нервной деятельности (3 занятие).">,
    cp866<"32.Клинико-физиологические показатели.">,
    cp866<"33.">,
    cp866<"34.">,
    cp866<"35.">,
    cp866<"36.">,
    cp866<"37.">,
    cp866<"38.">,
    cp866<"39.">,
    cp866<"40.">,
    cp866<"41.">,
    cp866<"42.">,
};
// Titles takes its size from its list, so a missing entry is caught here; an array declared with
// TopicCount entries would be filled up with null pointers instead.
static_assert(std::size(Titles) == TopicCount, "one title for each topic");

constexpr int DigitCount(int number) { return number < 10 ? 1 : 1 + DigitCount(number / 10); }

// Each topic's number in decimal, with no leading zero.
struct StemTable {
  // With 42 topics a row is 3 bytes, two digits and the terminating null.
  char stems[TopicCount][DigitCount(TopicCount) + 1];
};

constexpr StemTable MakeStems() {
  StemTable table{};
  for (int topic = 0; topic < TopicCount; ++topic) {
    int number = topic + 1;
    // Digits are written from the last to the first: 12 gives '2', then number becomes 1 and gives
    // '1'. The zeroed table already holds the terminator.
    for (int digit = DigitCount(number) - 1; digit >= 0; --digit, number /= 10)
      table.stems[topic][digit] = static_cast<char>('0' + number % 10);
  }
  return table;
}

// A named constant of static storage, because the catalogue keeps pointers into it.
constexpr StemTable Stems = MakeStems();

// A title left out or doubled would shift every title after it onto another topic's number.
constexpr bool EachTitleBeginsWithItsNumber() {
  for (int topic = 0; topic < TopicCount; ++topic) {
    int at = 0;
    for (; Stems.stems[topic][at] != 0; ++at)
      if (Titles[topic][at] != Stems.stems[topic][at]) return false;
    // Without the period, a title numbered 12 would pass for topic 1, whose stem matches its first
    // digit.
    if (Titles[topic][at] != '.') return false;
  }
  return true;
}
static_assert(EachTitleBeginsWithItsNumber(), "each title begins with its topic number and a period");

// Both lists end in nullptr, the entries past the last topic being left null.
constexpr TopicCatalogueRecord MakeCatalogue() {
  TopicCatalogueRecord catalogue{};
  for (int topic = 0; topic < TopicCount; ++topic) {
    catalogue.titles[topic] = Titles[topic];
    catalogue.stems[topic] = Stems.stems[topic];
  }
  return catalogue;
}

}  // namespace

// With constinit the record is filled before any code runs, so initialisers in other files can use
// it.
constinit const TopicCatalogueRecord TopicCatalogue = MakeCatalogue();

}  // namespace common
