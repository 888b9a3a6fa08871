/*
 * Pins down how the CEF value containers share, copy and release data. Trees are built through
 * CefDictionaryValue, CefListValue and CefValue handles, then read back through a second handle,
 * so a test can tell whether a write reached the stored object or only a copy. Ownership is the
 * thread through most of the middle tests: a container has at most one parent, and that decides
 * whether storing it keeps the object itself or takes a snapshot. The later tests cover deep
 * comparison, copying with and without empty children, byte buffers and read-only trees.
 */
#include "include/cef_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "src/values/value_read_only.h"

namespace {

// Returns a fresh dictionary with no parent, so the first container it is put into stores this
// very object and not a copy.
CefRefPtr<CefDictionaryValue> DictWithInt(const char* key, int value) {
  CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
  d->SetInt(key, value);
  return d;
}

TEST(ValuesTest, CefValueHoldsOneTypeAtATime) {
  CefRefPtr<CefValue> v = CefValue::Create();
  EXPECT_EQ(v->GetType(), VTYPE_NULL);
  EXPECT_TRUE(v->IsValid());
  EXPECT_FALSE(v->IsReadOnly());

  EXPECT_TRUE(v->SetInt(7));
  EXPECT_EQ(v->GetType(), VTYPE_INT);
  EXPECT_EQ(v->GetInt(), 7);
  EXPECT_DOUBLE_EQ(v->GetDouble(), 7.0);  // ints read as doubles too
  // Getters of another type do not convert: 7 is not read as true or as "7", they give false, an
  // empty string and null.
  EXPECT_FALSE(v->GetBool());
  EXPECT_TRUE(v->GetString().empty());
  EXPECT_FALSE(v->GetDictionary());

  EXPECT_TRUE(v->SetDouble(2.5));
  EXPECT_EQ(v->GetInt(), 0);  // but doubles never read as ints
  EXPECT_TRUE(v->SetString("\xE4\xBD\xA0"));
  EXPECT_EQ(v->GetString().ToString(), "\xE4\xBD\xA0");
  // A null container is refused and the string set before it stays, which the type check below
  // confirms.
  EXPECT_FALSE(v->SetDictionary(nullptr));
  EXPECT_EQ(v->GetType(), VTYPE_STRING);
  EXPECT_TRUE(v->SetNull());
  EXPECT_EQ(v->GetType(), VTYPE_NULL);
}

TEST(ValuesTest, MissingKeysAndWrongTypesGiveEmptyResults) {
  CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
  d->SetString("s", "text");
  d->SetInt("i", 3);
  d->SetBool("b", true);

  // VTYPE_INVALID means there is no entry at all, whereas a stored null reports VTYPE_NULL, so the
  // two can be told apart.
  EXPECT_EQ(d->GetType("missing"), VTYPE_INVALID);
  EXPECT_FALSE(d->GetValue("missing"));
  EXPECT_FALSE(d->HasKey("missing"));
  EXPECT_FALSE(d->Remove("missing"));
  // A present entry of the wrong type reads like a missing one. The single widening case is int to
  // double, checked last in this block.
  EXPECT_EQ(d->GetInt("s"), 0);
  EXPECT_FALSE(d->GetBool("i"));
  EXPECT_TRUE(d->GetString("i").empty());
  EXPECT_FALSE(d->GetList("s"));
  EXPECT_FALSE(d->GetDictionary("b"));
  EXPECT_FALSE(d->GetBinary("b"));
  EXPECT_DOUBLE_EQ(d->GetDouble("i"), 3.0);

  CefRefPtr<CefListValue> l = CefListValue::Create();
  l->SetString(0, "x");
  // The list has one item, so index 5 is out of range. Reading or removing there fails without
  // growing the list, while writing there would grow it.
  EXPECT_EQ(l->GetType(5), VTYPE_INVALID);
  EXPECT_FALSE(l->GetValue(5));
  EXPECT_EQ(l->GetInt(0), 0);
  EXPECT_FALSE(l->Remove(5));
}

TEST(ValuesTest, DictionaryKeysComeOutSorted) {
  CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
  for (const char* key : {"b", "a", "\xE4\xBD\xA0", "B", "aa"})
    d->SetNull(key);
  d->SetInt("a", 1);  // replaces, does not add
  // The stale entry must be gone afterwards: GetKeys replaces the content of the vector and does
  // not append to it.
  CefDictionaryValue::KeyList keys = {"stale"};
  ASSERT_TRUE(d->GetKeys(keys));
  std::vector<std::string> names;
  for (const auto& key : keys)
    names.push_back(key.ToString());
  // The order is by bytes and not by locale: "B" (0x42) sorts before "a" (0x61), a prefix before
  // the longer key, and the UTF-8 lead byte 0xE4 after all ASCII.
  EXPECT_EQ(names,
            (std::vector<std::string>{"B", "a", "aa", "b", "\xE4\xBD\xA0"}));
  EXPECT_EQ(d->GetSize(), 5u);
  EXPECT_TRUE(d->Remove("aa"));
  EXPECT_EQ(d->GetSize(), 4u);
  EXPECT_TRUE(d->Clear());
  EXPECT_EQ(d->GetSize(), 0u);
}

TEST(ValuesTest, ListGrowsWithNullsAndShrinks) {
  CefRefPtr<CefListValue> l = CefListValue::Create();
  // Writing to index 3 of an empty list first fills 0 to 2 with nulls, which makes the size 4.
  EXPECT_TRUE(l->SetInt(3, 42));
  ASSERT_EQ(l->GetSize(), 4u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(l->GetType(i), VTYPE_NULL) << i;
  EXPECT_EQ(l->GetInt(3), 42);

  EXPECT_TRUE(l->SetSize(6));
  EXPECT_EQ(l->GetType(5), VTYPE_NULL);
  EXPECT_TRUE(l->Remove(0));
  EXPECT_EQ(l->GetSize(), 5u);
  // The 42 was written at index 3, and removing item 0 moves it to 2.
  EXPECT_EQ(l->GetInt(2), 42);  // later items moved up
  EXPECT_TRUE(l->SetSize(1));
  EXPECT_EQ(l->GetSize(), 1u);
  // Holding this index would take a size of max + 1, which wraps to 0 in size_t. The write has to
  // fail and leave the size as it was.
  EXPECT_FALSE(l->SetInt(std::numeric_limits<size_t>::max(), 1));
  EXPECT_EQ(l->GetSize(), 1u);
  EXPECT_TRUE(l->Clear());
  EXPECT_EQ(l->GetSize(), 0u);
}

TEST(ValuesTest, ReturnedChildIsTheStoredOneAndSimpleValuesAreCopies) {
  CefRefPtr<CefDictionaryValue> parent = CefDictionaryValue::Create();
  CefRefPtr<CefDictionaryValue> child = DictWithInt("n", 1);
  ASSERT_TRUE(parent->SetDictionary("child", child));
  EXPECT_TRUE(child->IsOwned());  // stored itself, not copied
  EXPECT_TRUE(parent->GetDictionary("child")->IsSame(child));

  // Both ways into the child, directly and through a CefValue handle, must write to the object
  // that |child| refers to.
  parent->GetDictionary("child")->SetInt("n", 2);
  EXPECT_EQ(child->GetInt("n"), 2);
  parent->GetValue("child")->GetDictionary()->SetInt("m", 3);
  EXPECT_EQ(child->GetInt("m"), 3);

  // An int has no shared object behind it, so the handle is detached: setting 99 leaves the stored
  // 2 alone.
  CefRefPtr<CefValue> n = child->GetValue("n");
  n->SetInt(99);
  EXPECT_EQ(child->GetInt("n"), 2);

  CefRefPtr<CefListValue> list = CefListValue::Create();
  ASSERT_TRUE(parent->SetList("list", list));
  parent->GetList("list")->SetString(0, "x");
  EXPECT_EQ(list->GetString(0).ToString(), "x");
}

TEST(ValuesTest, OwnedOrSelfContainingChildIsStoredAsCopy) {
  CefRefPtr<CefDictionaryValue> a = CefDictionaryValue::Create();
  CefRefPtr<CefDictionaryValue> b = CefDictionaryValue::Create();
  CefRefPtr<CefDictionaryValue> child = DictWithInt("n", 1);
  a->SetDictionary("c", child);

  // Already in |a|: |b| gets its own copy.
  ASSERT_TRUE(b->SetDictionary("c", child));
  EXPECT_FALSE(b->GetDictionary("c")->IsSame(child));
  EXPECT_TRUE(b->GetDictionary("c")->IsEqual(child));
  // The copy in |b| is writable and separate: it becomes 5 while the child in |a| keeps 1.
  b->GetDictionary("c")->SetInt("n", 5);
  EXPECT_EQ(child->GetInt("n"), 1);

  // Into itself, or into its own descendant: a snapshot, so no cycle.
  ASSERT_TRUE(a->SetDictionary("self", a));
  // The snapshot is taken before the key is added, so it contains "c" but no "self" of its own.
  EXPECT_FALSE(a->GetDictionary("self")->IsSame(a));
  EXPECT_TRUE(a->GetDictionary("self")->HasKey("c"));
  EXPECT_FALSE(a->GetDictionary("self")->HasKey("self"));
  CefRefPtr<CefDictionaryValue> root = CefDictionaryValue::Create();
  CefRefPtr<CefListValue> mid = CefListValue::Create();
  root->SetList("mid", mid);
  // |root| already holds |mid|, so storing |root| itself here would close a loop of references. It
  // is copied, and |root| stays without a parent.
  ASSERT_TRUE(mid->SetDictionary(0, root));
  EXPECT_FALSE(mid->GetDictionary(0)->IsSame(root));
  EXPECT_FALSE(root->IsOwned());

  // Storing a child again where it already is keeps it.
  ASSERT_TRUE(a->SetDictionary("c", a->GetDictionary("c")));
  EXPECT_TRUE(a->GetDictionary("c")->IsSame(child));
}

TEST(ValuesTest, RemovedOrOrphanedChildBecomesIndependent) {
  CefRefPtr<CefListValue> child = CefListValue::Create();
  CefRefPtr<CefDictionaryValue> parent = CefDictionaryValue::Create();
  parent->SetList("l", child);
  ASSERT_TRUE(child->IsOwned());
  // |child| is still held by the test, so leaving the parent ends the ownership but not the
  // object. The blocks below repeat this for overwriting, for shrinking and for the death of the
  // parent.
  parent->Remove("l");
  EXPECT_FALSE(child->IsOwned());

  parent->SetList("l", child);
  parent->SetInt("l", 1);  // overwritten
  EXPECT_FALSE(child->IsOwned());

  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetList(2, child);
  // Cutting the list to one item drops index 2, which must release the child just as Remove does.
  list->SetSize(1);
  EXPECT_FALSE(child->IsOwned());

  {
    // The inner scope destroys the parent while |child| lives on. A child still marked as owned
    // after that would be copied by every later parent.
    CefRefPtr<CefDictionaryValue> temp = CefDictionaryValue::Create();
    temp->SetList("l", child);
    ASSERT_TRUE(child->IsOwned());
  }
  EXPECT_FALSE(child->IsOwned());
  // Independent again, so the next parent stores it itself.
  list->SetList(0, child);
  EXPECT_TRUE(list->GetList(0)->IsSame(child));
}

TEST(ValuesTest, CefValueHandleDoesNotOwnItsContainer) {
  CefRefPtr<CefDictionaryValue> d = DictWithInt("n", 1);
  CefRefPtr<CefValue> v = CefValue::Create();
  // A CefValue only refers to the container and does not count as a parent, so neither side
  // reports being owned yet.
  v->SetDictionary(d);
  EXPECT_FALSE(d->IsOwned());
  EXPECT_FALSE(v->IsOwned());
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // |d| has no parent, so the list takes |d| itself. As |v| refers to the same container, it now
  // reports being owned as well.
  ASSERT_TRUE(list->SetValue(0, v));
  EXPECT_TRUE(list->GetDictionary(0)->IsSame(d));
  EXPECT_TRUE(v->IsOwned());
  EXPECT_TRUE(v->IsSame(list->GetValue(0)));
  EXPECT_FALSE(v->IsSame(v->Copy()));
}

TEST(ValuesTest, IsEqualComparesDeeplyAndByType) {
  // Each call builds a separate tree with the same content, so equality cannot come from shared
  // objects.
  auto make = [] {
    CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
    d->SetString("s", "x");
    CefRefPtr<CefListValue> l = CefListValue::Create();
    l->SetDouble(0, 1.5);
    l->SetBinary(1, CefBinaryValue::Create("ab", 2));
    l->SetDictionary(2, DictWithInt("deep", 1));
    d->SetList("l", l);
    return d;
  };
  CefRefPtr<CefDictionaryValue> a = make();
  CefRefPtr<CefDictionaryValue> b = make();
  EXPECT_TRUE(a->IsEqual(b));
  EXPECT_FALSE(a->IsSame(b));

  // One int three containers down, in the dictionary inside the list inside |b|, is enough to make
  // the roots unequal.
  b->GetList("l")->GetDictionary(2)->SetInt("deep", 2);
  EXPECT_FALSE(a->IsEqual(b));

  CefRefPtr<CefValue> i = CefValue::Create();
  CefRefPtr<CefValue> d = CefValue::Create();
  i->SetInt(1);
  d->SetDouble(1.0);
  // The type takes part in the comparison: int 1 and double 1.0 differ, although GetDouble would
  // read both as 1.0.
  EXPECT_FALSE(i->IsEqual(d));
  d->SetInt(1);
  EXPECT_TRUE(i->IsEqual(d));
  EXPECT_FALSE(i->IsEqual(nullptr));
  EXPECT_FALSE(DictWithInt("a", 1)->IsEqual(DictWithInt("b", 1)));
}

TEST(ValuesTest, CopyIsDeepAndIndependent) {
  CefRefPtr<CefDictionaryValue> original = CefDictionaryValue::Create();
  original->SetDictionary("child", DictWithInt("n", 1));
  CefRefPtr<CefDictionaryValue> copy = original->Copy(false);
  EXPECT_TRUE(copy->IsEqual(original));
  // The new root has no parent, while the copied child belongs to the new root and not to the
  // original.
  EXPECT_FALSE(copy->IsOwned());
  EXPECT_TRUE(copy->GetDictionary("child")->IsOwned());
  copy->GetDictionary("child")->SetInt("n", 2);
  EXPECT_EQ(original->GetDictionary("child")->GetInt("n"), 1);

  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetDictionary(original);
  CefRefPtr<CefValue> v_copy = v->Copy();
  EXPECT_TRUE(v_copy->IsEqual(v));
  // Copying a handle copies the container behind it too, so the two handles do not share the
  // dictionary.
  EXPECT_FALSE(v_copy->GetDictionary()->IsSame(original));
}

TEST(ValuesTest, CopyWithoutEmptyChildrenDropsThemAtEveryDepth) {
  // {"keep": {"s": "", "z": 0, "f": false, "n": null,
  //           "gone": {"deeper": {}}, "l": [[], {}, [[]], 1]},
  //  "empty_list": [], "empty_dict": {}}
  CefRefPtr<CefDictionaryValue> root = CefDictionaryValue::Create();
  CefRefPtr<CefDictionaryValue> keep = CefDictionaryValue::Create();
  keep->SetString("s", "");
  keep->SetInt("z", 0);
  keep->SetBool("f", false);
  keep->SetNull("n");
  CefRefPtr<CefDictionaryValue> gone = CefDictionaryValue::Create();
  gone->SetDictionary("deeper", CefDictionaryValue::Create());
  keep->SetDictionary("gone", gone);
  CefRefPtr<CefListValue> l = CefListValue::Create();
  l->SetList(0, CefListValue::Create());
  l->SetDictionary(1, CefDictionaryValue::Create());
  CefRefPtr<CefListValue> nested = CefListValue::Create();
  nested->SetList(0, CefListValue::Create());
  l->SetList(2, nested);
  l->SetInt(3, 1);
  keep->SetList("l", l);
  root->SetDictionary("keep", keep);
  root->SetList("empty_list", CefListValue::Create());
  root->SetDictionary("empty_dict", CefDictionaryValue::Create());

  // Emptiness is judged after pruning the children: "deeper" is empty and goes, which leaves
  // "gone" empty, so it goes too. Empty strings, zeros, false and nulls are values and stay.
  CefRefPtr<CefDictionaryValue> copy = root->Copy(true);
  CefDictionaryValue::KeyList keys;
  copy->GetKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  CefRefPtr<CefDictionaryValue> kept = copy->GetDictionary("keep");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetSize(), 5u);  // s, z, f, n, l
  EXPECT_EQ(kept->GetType("s"), VTYPE_STRING);
  EXPECT_EQ(kept->GetType("z"), VTYPE_INT);
  EXPECT_EQ(kept->GetType("f"), VTYPE_BOOL);
  EXPECT_EQ(kept->GetType("n"), VTYPE_NULL);
  EXPECT_FALSE(kept->HasKey("gone"));
  // Items 0 to 2 of the list vanish, the third because its only item was an empty list. The 1
  // moves from index 3 to 0.
  ASSERT_EQ(kept->GetList("l")->GetSize(), 1u);
  EXPECT_EQ(kept->GetList("l")->GetInt(0), 1);
  // The source is untouched.
  EXPECT_EQ(root->GetSize(), 3u);
  EXPECT_EQ(l->GetSize(), 4u);

  CefRefPtr<CefListValue> only_empty = CefListValue::Create();
  only_empty->SetList(0, CefListValue::Create());
  // The root itself is not dropped: a list left without items comes back as an empty list and not
  // as null.
  EXPECT_EQ(only_empty->Copy(true)->GetSize(), 0u);
  EXPECT_EQ(only_empty->Copy(false)->GetSize(), 1u);
}

TEST(ValuesTest, BinaryCopiesItsBytes) {
  char bytes[] = {'a', 'b', 'c', 'd'};
  CefRefPtr<CefBinaryValue> b = CefBinaryValue::Create(bytes, sizeof(bytes));
  bytes[0] = 'z';
  ASSERT_EQ(b->GetSize(), 4u);
  EXPECT_EQ(std::memcmp(b->GetRawData(), "abcd", 4), 0);

  char out[8] = {};
  // The arguments are buffer, buffer size and offset: two bytes from offset 1 of "abcd" are "bc".
  EXPECT_EQ(b->GetData(out, 2, 1), 2u);
  EXPECT_EQ(std::string(out, 2), "bc");
  // The result is limited by what is left: the buffer has room for 8 bytes, but only 2 follow
  // offset 2. An offset equal to the size gives 0.
  EXPECT_EQ(b->GetData(out, sizeof(out), 2), 2u);
  EXPECT_EQ(std::string(out, 2), "cd");
  EXPECT_EQ(b->GetData(out, sizeof(out), 4), 0u);

  CefRefPtr<CefBinaryValue> copy = b->Copy();
  EXPECT_TRUE(copy->IsEqual(b));
  EXPECT_FALSE(copy->IsSame(b));
  EXPECT_FALSE(copy->IsEqual(CefBinaryValue::Create("abce", 4)));

  // A null pointer is accepted only together with size 0, which makes a valid empty binary.
  EXPECT_FALSE(CefBinaryValue::Create(nullptr, 3));
  CefRefPtr<CefBinaryValue> empty = CefBinaryValue::Create(nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(ValuesTest, ReadOnlyTreeRefusesChangesAndCopiesAreWritable) {
  CefRefPtr<CefDictionaryValue> root = CefDictionaryValue::Create();
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  root->SetList("l", list);
  // Only the root is passed in, but the mark reaches the nested list, as the refused writes
  // through GetList show.
  value_read_only::MakeReadOnly(root);

  EXPECT_TRUE(root->IsReadOnly());
  EXPECT_FALSE(root->SetInt("x", 1));
  EXPECT_FALSE(root->Remove("l"));
  EXPECT_FALSE(root->Clear());
  EXPECT_FALSE(root->GetList("l")->SetInt(0, 2));
  EXPECT_FALSE(root->GetList("l")->SetSize(0));
  // A handle fetched from a read-only parent cannot be switched to another type either, since that
  // would change the stored entry.
  EXPECT_FALSE(root->GetValue("l")->SetNull());
  EXPECT_EQ(list->GetInt(0), 1);

  CefRefPtr<CefDictionaryValue> copy = root->Copy(false);
  EXPECT_FALSE(copy->IsReadOnly());
  // The writable state of a copy covers its nested containers and not just its root.
  EXPECT_TRUE(copy->GetList("l")->SetInt(0, 2));

  // A read-only child is stored as a writable copy.
  CefRefPtr<CefDictionaryValue> other = CefDictionaryValue::Create();
  ASSERT_TRUE(other->SetList("l", list));
  EXPECT_FALSE(other->GetList("l")->IsSame(list));
  EXPECT_TRUE(other->GetList("l")->SetInt(0, 3));
}

}  // namespace
