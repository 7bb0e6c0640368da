// The wrapper entries against a real VM and the Members test class, whose
// member signatures are checked against what javap reads from its class file.
#include "objects/javabridge/jni_entries.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "objects/javabridge/tests/java_vm_fixture.h"

namespace {

// Gives each test a running VM, the class Members and one object of it. The entries take the
// addresses of references and ids, which is why these are kept in variables and not passed as
// temporaries.
class WrapperEntryTest : public javabridge_testing::JavaVmTest {
 protected:
  void SetUp() override {
    env_ = create_vm();
    ASSERT_NE(env_, nullptr);
    // The class has to be found before the constructor is looked up, because method() searches in
    // members_.
    ASSERT_EQ(COBJNI_FIND_CLASS("Members", &members_), 0);
    jmethodID constructor = method("<init>", "()V");
    // With a count of 0 both argument lists may be null.
    int32_t none = 0;
    ASSERT_EQ(COBJNI_NEW_OBJECT(&members_, &constructor, &object_, &none, nullptr, nullptr), 0);
  }

  // The four lookup entries differ in the id type and share their parameter order, so one template
  // serves them all. A failed lookup is recorded, but the test goes on with whatever id the entry
  // left.
  template <typename Id>
  Id lookup(int32_t (*entry)(jclass*, const char*, const char*, Id*), const char* name, const char* signature) {
    Id id = nullptr;
    EXPECT_EQ(entry(&members_, name, signature, &id), 0) << name;
    return id;
  }
  jmethodID method(const char* name, const char* signature) { return lookup(COBJNI_GET_METHOD_ID, name, signature); }
  jmethodID static_method(const char* name, const char* signature) {
    return lookup(COBJNI_GET_STATIC_METHOD_ID, name, signature);
  }
  jfieldID field(const char* name, const char* signature) { return lookup(COBJNI_GET_FIELD_ID, name, signature); }
  jfieldID static_field(const char* name, const char* signature) {
    return lookup(COBJNI_GET_STATIC_FIELD_ID, name, signature);
  }

  // Whether the pending exception is of the named class; clears it.
  bool take_exception(const char* class_name) {
    jthrowable pending = COBJNI_EXCEPTION_OCCURED();
    if (pending == nullptr) return false;
    jclass expected = env_->FindClass(class_name);
    bool same = env_->IsInstanceOf(pending, expected) == JNI_TRUE;
    env_->DeleteLocalRef(expected);
    COBJNI_EXCEPTION_CLEAR();
    return same;
  }

  JNIEnv* env_ = nullptr;
  jclass members_ = nullptr;
  jobject object_ = nullptr;
};

// "name signature" of each member of Members, from `javap -s -p`.
std::set<std::string> javap_signatures() {
  std::string command = std::string(JAVABRIDGE_JDK_HOME) + "/bin/javap -s -p -cp " + JAVABRIDGE_TEST_CLASSES + " Members";
  FILE* output = popen(command.c_str(), "r");
  std::set<std::string> found;
  // A failed start gives an empty set, which the caller must test for, or each signature would be
  // reported as wrong.
  if (output == nullptr) return found;
  char line[512];
  // javap prints a member's declaration first and its descriptor on a later line, so the name is
  // carried over from one pass to the next.
  std::string name;
  while (fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    if (auto at = text.find("descriptor: "); at != std::string::npos) {
      // The label is 12 characters long, and the length leaves out the line break. In "
      // descriptor: (I)I" the label starts at 4 and the last character is at 19, so 19 - 4 - 11 =
      // 4 characters are taken from position 16.
      found.insert(name + " " + text.substr(at + 12, text.find_last_not_of("\n") - at - 11));
    } else if (auto paren = text.find_first_of("(;"); paren != std::string::npos) {
      // "  public int echo(int);" or "  public int count;": the name ends at "(" or ";".
      std::string head = text.substr(0, paren);
      // Modifiers and type precede the name, so it starts after the last space. A line without "("
      // or ";", such as the class header, doesn't get here.
      name = head.substr(head.find_last_of(' ') + 1);
      // javap shows a constructor under the class name, but JNI looks it up as <init>.
      if (name == "Members") name = "<init>";
    }
  }
  pclose(output);
  return found;
}

// The two flags select one of the four lookup entries. A name alone doesn't identify a member:
// half is both a field of type S and a method (F)F, which is why the signature is part of what is
// compared with javap.
struct Member {
  const char* name;
  const char* signature;
  bool is_static;
  bool is_field;
};

constexpr Member kMembers[] = {
    {"flag", "Z", false, true},         {"small", "B", false, true},      {"letter", "C", false, true},
    {"half", "S", false, true},         {"count", "I", false, true},      {"wide", "J", false, true},
    {"single", "F", false, true},       {"precise", "D", false, true},    {"thing", "Ljava/lang/Object;", false, true},
    {"sFlag", "Z", true, true},         {"sCount", "I", true, true},      {"sThing", "Ljava/lang/Object;", true, true},
    {"<init>", "(IJLjava/lang/String;)V", false, false},
    {"isOdd", "(I)Z", false, false},    {"negate", "(B)B", false, false}, {"next", "(C)C", false, false},
    {"twice", "(S)S", false, false},    {"noArguments", "()I", false, false}, {"echo", "(I)I", false, false},
    {"mix", "(ZCBSIJFDLjava/lang/Object;)J", false, false},
    {"half", "(F)F", false, false},     {"third", "(D)D", false, false},  {"self", "()Ljava/lang/Object;", false, false},
    {"store", "(I)V", false, false},    {"add", "(II)I", true, false},    {"sWider", "(J)J", true, false},
    {"sHalf", "(F)F", true, false},     {"sThird", "(D)D", true, false},  {"sText", "()Ljava/lang/Object;", true, false},
    {"sStore", "(I)V", true, false},    {"fail", "()V", true, false},     {"sIsOdd", "(I)Z", true, false},
    {"sNegate", "(B)B", true, false},   {"sNext", "(C)C", true, false},   {"sTwice", "(S)S", true, false},
};

TEST_F(WrapperEntryTest, SignaturesAgreeWithJavapAndEveryIdIsFound) {
  auto signatures = javap_signatures();
  ASSERT_FALSE(signatures.empty());
  // Each row is tested twice, as text against javap and then by a real lookup, so a wrong table
  // entry can be told from a failing entry point.
  for (const Member& member : kMembers) {
    EXPECT_TRUE(signatures.contains(std::string(member.name) + " " + member.signature))
        << member.name << " " << member.signature;
    if (member.is_field) {
      EXPECT_NE(member.is_static ? static_field(member.name, member.signature) : field(member.name, member.signature),
                nullptr);
    } else {
      EXPECT_NE(member.is_static ? static_method(member.name, member.signature)
                                 : method(member.name, member.signature),
                nullptr);
    }
  }
}

TEST_F(WrapperEntryTest, LookupsGiveTheCodeAndNullWhenNothingIsFound) {
  // The variable starts with a valid class, so that finding null in it afterwards proves the entry
  // wrote to it.
  jclass missing = members_;
  // ClassNotFoundException's -2 becomes -10 (a class definition not found).
  EXPECT_EQ(COBJNI_FIND_CLASS("NoSuchClass", &missing), -10);
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(COBJNI_EXCEPTION_OCCURED(), nullptr);
  COBJNI_EXCEPTION_CLEAR();
  // The value 1 is a marker that is never followed; the entry has to replace it with null.
  jfieldID no_field = reinterpret_cast<jfieldID>(1);
  // The field exists, but as an I. A name that fits with the wrong signature counts as not found.
  EXPECT_EQ(COBJNI_GET_FIELD_ID(&members_, "count", "J", &no_field), -5);
  EXPECT_EQ(no_field, nullptr);
  jmethodID no_method = reinterpret_cast<jmethodID>(1);
  // echo is an instance method, so the static lookup must not find it.
  EXPECT_EQ(COBJNI_GET_STATIC_METHOD_ID(&members_, "echo", "(I)I", &no_method), -2);
  EXPECT_EQ(no_method, nullptr);
  COBJNI_EXCEPTION_CLEAR();
}

TEST_F(WrapperEntryTest, ObjectsReferencesAndInstanceTests) {
  jmethodID constructor = method("<init>", "(IJLjava/lang/String;)V");
  // The field made tells which constructor ran: 18 after the call with three arguments, -1 after
  // the one without any in SetUp.
  jfieldID made = field("made", "I");
  int32_t three = 3, int_kind = 5, long_kind = 6, object_kind = 9;
  jint a = 4;
  jlong b = 10;
  jobject text = env_->NewStringUTF("four");
  const void* pairs[] = {&int_kind, &a, &long_kind, &b, &object_kind, &text};
  jobject built = nullptr;
  // Both lists are null, so the arguments come from the pairs at the end, each a kind followed by
  // the address of its value. The string is passed by the address of its reference.
  ASSERT_EQ(COBJNI_NEW_OBJECT(&members_, &constructor, &built, &three, nullptr, nullptr, pairs[0], pairs[1], pairs[2],
                              pairs[3], pairs[4], pairs[5]),
            0);
  EXPECT_EQ(COBJNI_GET_INT_FIELD(&built, &made), 18);
  // With count 0 the constructor without arguments is used.
  EXPECT_EQ(COBJNI_GET_INT_FIELD(&object_, &made), -1);

  jclass string_class = nullptr, null_class = nullptr;
  ASSERT_EQ(COBJNI_FIND_CLASS("java/lang/String", &string_class), 0);
  EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&object_, &members_), 1);
  EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&object_, &string_class), 0);
  // A null class answers 1 and not 0, so this result doesn't tell the caller that the class is
  // missing.
  EXPECT_EQ(COBJNI_IS_INSTANCE_OF(&object_, &null_class), 1);

  // A global reference is a different handle to the same object. The comparison therefore has to
  // go through the VM, as comparing the handles would call them different.
  jobject global = COBJNI_NEW_GLOBAL_REF(&object_);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(COBJNI_IS_SAME_OBJECT(&global, &object_), 1);
  EXPECT_EQ(COBJNI_IS_SAME_OBJECT(&global, &built), 0);
  // A global reference keeps its object alive until it is deleted explicitly; it doesn't end with
  // the native call as a local one does.
  COBJNI_DELETE_GLOBAL_REF(&global);
  COBJNI_DELETE_LOCAL_REF(&built);
  EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(WrapperEntryTest, FieldsRoundTripInEveryType) {
  // Lets a name and its signature travel as one braced argument to the two lambdas below.
  struct Names {
    const char* name;
    const char* signature;
  };
  auto instance = [&](Names names) { return field(names.name, names.signature); };
  auto statics = [&](Names names) { return static_field(names.name, names.signature); };
  jfieldID id;
  unsigned char yes = 'Y', zero = '0';
  id = instance({"flag", "Z"});
  // A field is set true by anything but "0" and read back as "1" or "0".
  COBJNI_SET_BOOLEAN_FIELD(&object_, &id, &yes);
  EXPECT_EQ(COBJNI_GET_BOOLEAN_FIELD(&object_, &id), '1');
  COBJNI_SET_BOOLEAN_FIELD(&object_, &id, &zero);
  EXPECT_EQ(COBJNI_GET_BOOLEAN_FIELD(&object_, &id), '0');
  id = statics({"sFlag", "Z"});
  COBJNI_SET_STATIC_BOOLEAN_FIELD(&members_, &id, &yes);
  EXPECT_EQ(COBJNI_GET_STATIC_BOOLEAN_FIELD(&members_, &id), '1');

// Token pasting builds the four entry names for a type from NAME. The value goes in by address and
// comes back as the function result. Each block first goes through the instance field and then
// through the static one, with a fresh id for each.
#define ROUND_TRIP(NAME, type, field_name, static_name, signature, value)        \
  {                                                                              \
    type in = value;                                                             \
    id = instance({field_name, signature});                                      \
    COBJNI_SET_##NAME##_FIELD(&object_, &id, &in);                               \
    EXPECT_EQ(COBJNI_GET_##NAME##_FIELD(&object_, &id), in) << field_name;       \
    id = statics({static_name, signature});                                      \
    COBJNI_SET_STATIC_##NAME##_FIELD(&members_, &id, &in);                       \
    EXPECT_EQ(COBJNI_GET_STATIC_##NAME##_FIELD(&members_, &id), in) << static_name; \
  }
  // The values show lost signs and lost width: three are negative, and the long needs more than 32
  // bits, so a result cut to an int would differ.
  ROUND_TRIP(BYTE, jbyte, "small", "sSmall", "B", -7)
  ROUND_TRIP(CHAR, jchar, "letter", "sLetter", "C", 0x3042)
  ROUND_TRIP(SHORT, jshort, "half", "sHalf", "S", -30000)
  ROUND_TRIP(INT, jint, "count", "sCount", "I", 2000000000)
  ROUND_TRIP(LONG, jlong, "wide", "sWide", "J", -9000000000000LL)
#undef ROUND_TRIP
  // Object fields give a new local reference to the same object.
  id = instance({"thing", "Ljava/lang/Object;"});
  // The object is stored in a field of itself, which saves making a second one. The handles may
  // differ, so the comparison asks the VM.
  COBJNI_SET_OBJECT_FIELD(&object_, &id, &object_);
  EXPECT_TRUE(env_->IsSameObject(COBJNI_GET_OBJECT_FIELD(&object_, &id), object_));
  id = statics({"sThing", "Ljava/lang/Object;"});
  COBJNI_SET_STATIC_OBJECT_FIELD(&members_, &id, &object_);
  EXPECT_TRUE(env_->IsSameObject(COBJNI_GET_STATIC_OBJECT_FIELD(&members_, &id), object_));
// Float and double entries deliver their value through an address and not as the function result.
// out is set back to 0 before the static half, since otherwise the value left by the instance half
// could hide an entry that writes nothing.
#define STORED_ROUND_TRIP(NAME, type, field_name, static_name, signature, value) \
  {                                                                              \
    type in = value, out = 0;                                                    \
    id = instance({field_name, signature});                                      \
    COBJNI_SET_##NAME##_FIELD(&object_, &id, &in);                               \
    COBJNI_GET_##NAME##_FIELD(&object_, &id, &out);                              \
    EXPECT_EQ(out, in);                                                          \
    out = 0;                                                                     \
    id = statics({static_name, signature});                                      \
    COBJNI_SET_STATIC_##NAME##_FIELD(&members_, &id, &in);                       \
    COBJNI_GET_STATIC_##NAME##_FIELD(&members_, &id, &out);                      \
    EXPECT_EQ(out, in);                                                          \
  }
  // Both values have an exact binary form, so they can be compared for equality.
  STORED_ROUND_TRIP(FLOAT, jfloat, "single", "sSingle", "F", 1.5f)
  STORED_ROUND_TRIP(DOUBLE, jdouble, "precise", "sPrecise", "D", -2.25)
#undef STORED_ROUND_TRIP
  EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(WrapperEntryTest, CallsTakeTheirArgumentsFromTheListsOrThePairs) {
  // Count 0: the lists are not read.
  jmethodID id = method("noArguments", "()I");
  int32_t zero = 0, one = 1, nine = 9, int_kind = 5;
  // The lists passed have this address as their first entry. Following it would crash the test, so
  // it shows that no argument is fetched when the count is 0.
  const void* unreadable = reinterpret_cast<const void*>(16);
  EXPECT_EQ(COBJNI_CALL_INT_METHOD(&object_, &id, &zero, &unreadable, &unreadable), 42);
  // Count 1, both lists starting with zero words, one pair (kind 5, 7).
  id = method("echo", "(I)I");
  jint seven = 7;
  const void* empty[] = {nullptr};
  EXPECT_EQ(COBJNI_CALL_INT_METHOD(&object_, &id, &one, empty, empty, &int_kind, &seven), 7);
  // Every kind through the two lists; an object is the reference itself.
  id = method("mix", "(ZCBSIJFDLjava/lang/Object;)J");
  // The kinds 1 to 9 stand in the order of the signature, Z C B S I J F D and the object, so entry
  // i has kind i + 1.
  int32_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  unsigned char truth = '1';
  jchar c = 2;
  jbyte b = 3;
  jshort s = 4;
  jint i = 5;
  jlong j = 6;
  jfloat f = 7.5f;
  jdouble d = 8.5;
  const void* descriptors[] = {&kinds[0], &kinds[1], &kinds[2], &kinds[3], &kinds[4],
                               &kinds[5], &kinds[6], &kinds[7], &kinds[8]};
  const void* values[] = {&truth, &c, &b, &s, &i, &j, &f, &d, object_};
  // The expected sum is 1036. It counts true as 1, takes 7.5 as 7 and 8.5 as 8, and adds 1000 for
  // the object, so an argument that is lost or read with the wrong width changes it.
  EXPECT_EQ(COBJNI_CALL_LONG_METHOD(&object_, &id, &nine, descriptors, values), 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 1000);

  // The static int method with two ints, through the two lists.
  id = static_method("add", "(II)I");
  int32_t two = 2;
  jint x = 40, y = 2;
  // Two arguments of the same type may share one descriptor.
  const void* int_descriptors[] = {&int_kind, &int_kind};
  const void* int_values[] = {&x, &y};
  EXPECT_EQ(COBJNI_CALL_STATIC_INT_METHOD(&members_, &id, &two, int_descriptors, int_values), 42);
}

TEST_F(WrapperEntryTest, EachResultTypeComesBackInItsForm) {
  int32_t one = 1, zero = 0;
  const void* empty[] = {nullptr};
  int32_t int_kind = 5, byte_kind = 3, char_kind = 2, short_kind = 4, float_kind = 7, double_kind = 8, long_kind = 6;
  jint three = 3;
  jbyte five = 5;
  jchar a = 'a';
  jshort s = 21;
  jfloat f = 3.0f;
  jdouble d = 9.0;
  jlong l = 2;
  // The same checks run for the instance methods and their static twins. Each conditional
  // expression calls just one of the two entries.
  for (bool is_static : {false, true}) {
    SCOPED_TRACE(is_static ? "static" : "instance");
    auto id_of = [&](const char* name, const char* signature) {
      // The static twin's name is derived from the instance name: isOdd becomes sIsOdd, and half
      // becomes sHalf.
      std::string static_name = std::string("s") + static_cast<char>(toupper(name[0])) + (name + 1);
      return is_static ? static_method(static_name.c_str(), signature) : method(name, signature);
    };
    jmethodID id = id_of("isOdd", "(I)Z");
    // A boolean method's result is the number 1, not the character "1".
    EXPECT_EQ(is_static ? COBJNI_CALL_STATIC_BOOLEAN_METHOD(&members_, &id, &one, empty, empty, &int_kind, &three)
                        : COBJNI_CALL_BOOLEAN_METHOD(&object_, &id, &one, empty, empty, &int_kind, &three),
              1);
    id = id_of("negate", "(B)B");
    EXPECT_EQ(is_static ? COBJNI_CALL_STATIC_BYTE_METHOD(&members_, &id, &one, empty, empty, &byte_kind, &five)
                        : COBJNI_CALL_BYTE_METHOD(&object_, &id, &one, empty, empty, &byte_kind, &five),
              -5);
    id = id_of("next", "(C)C");
    EXPECT_EQ(is_static ? COBJNI_CALL_STATIC_CHAR_METHOD(&members_, &id, &one, empty, empty, &char_kind, &a)
                        : COBJNI_CALL_CHAR_METHOD(&object_, &id, &one, empty, empty, &char_kind, &a),
              'b');
    id = id_of("twice", "(S)S");
    EXPECT_EQ(is_static ? COBJNI_CALL_STATIC_SHORT_METHOD(&members_, &id, &one, empty, empty, &short_kind, &s)
                        : COBJNI_CALL_SHORT_METHOD(&object_, &id, &one, empty, empty, &short_kind, &s),
              42);
    id = id_of("half", "(F)F");
    // For float and double the address of the result comes right after the count, ahead of the two
    // lists.
    jfloat float_result = 0;
    if (is_static) {
      COBJNI_CALL_STATIC_FLOAT_METHOD(&members_, &id, &one, &float_result, empty, empty, &float_kind, &f);
    } else {
      COBJNI_CALL_FLOAT_METHOD(&object_, &id, &one, &float_result, empty, empty, &float_kind, &f);
    }
    EXPECT_EQ(float_result, 1.5f);
    id = id_of("third", "(D)D");
    jdouble double_result = 0;
    if (is_static) {
      COBJNI_CALL_STATIC_DOUBLE_METHOD(&members_, &id, &one, &double_result, empty, empty, &double_kind, &d);
    } else {
      COBJNI_CALL_DOUBLE_METHOD(&object_, &id, &one, &double_result, empty, empty, &double_kind, &d);
    }
    EXPECT_EQ(double_result, 3.0);
  }
  // A long result from an instance method is covered by mix in the test above, so the static form
  // stands here outside the loop.
  jmethodID id = static_method("sWider", "(J)J");
  EXPECT_EQ(COBJNI_CALL_STATIC_LONG_METHOD(&members_, &id, &one, empty, empty, &long_kind, &l), 2000000000LL);
  id = method("self", "()Ljava/lang/Object;");
  jobject self = COBJNI_CALL_OBJECT_METHOD(&object_, &id, &zero, nullptr, nullptr);
  EXPECT_TRUE(env_->IsSameObject(self, object_));
  id = static_method("sText", "()Ljava/lang/Object;");
  auto text = static_cast<jstring>(COBJNI_CALL_STATIC_OBJECT_METHOD(&members_, &id, &zero, nullptr, nullptr));
  EXPECT_EQ(text_of(env_, text), "text");

  // Void methods, and a failure left pending for the caller.
  jint stored = 77;
  id = method("store", "(I)V");
  // A void method returns nothing to check, so its effect is read back from the field it stores
  // into.
  COBJNI_CALL_VOID_METHOD(&object_, &id, &one, empty, empty, &int_kind, &stored);
  jfieldID count = field("count", "I");
  EXPECT_EQ(COBJNI_GET_INT_FIELD(&object_, &count), 77);
  id = static_method("sStore", "(I)V");
  COBJNI_CALL_STATIC_VOID_METHOD(&members_, &id, &one, empty, empty, &int_kind, &stored);
  count = static_field("sCount", "I");
  EXPECT_EQ(COBJNI_GET_STATIC_INT_FIELD(&members_, &count), 77);
  id = static_method("fail", "()V");
  // Neither a result nor a code reports this failure; the pending exception is the one sign of it,
  // so a caller of a void method has to ask for it.
  COBJNI_CALL_STATIC_VOID_METHOD(&members_, &id, &zero, nullptr, nullptr);
  EXPECT_TRUE(take_exception("java/lang/IllegalStateException"));
}

TEST_F(WrapperEntryTest, TooManyArgumentsAreRefusedBeforeTheCall) {
  jmethodID id = method("echo", "(I)I");
  // 255 arguments are the most that are accepted, so this is the first count refused.
  int32_t too_many = 256;
  jfloat untouched = 5.0f;
  // The lists begin with null, which would select the pairs form, and no pairs are passed. The
  // count must therefore be refused before any argument is fetched.
  const void* lists[256] = {};
  // 0 is also a possible result of echo, so the pending exception is what marks the refusal.
  EXPECT_EQ(COBJNI_CALL_INT_METHOD(&object_, &id, &too_many, lists, lists), 0);
  EXPECT_TRUE(take_exception("java/lang/Exception"));
  id = method("half", "(F)F");
  COBJNI_CALL_FLOAT_METHOD(&object_, &id, &too_many, &untouched, lists, lists);
  // A refused call leaves the caller's result as it was; it is not set to zero.
  EXPECT_EQ(untouched, 5.0f);
  COBJNI_EXCEPTION_CLEAR();
  jmethodID constructor = method("<init>", "()V");
  jobject made = object_;
  // Creating an object has a code of its own, -1, and the old reference in made is replaced with
  // null.
  EXPECT_EQ(COBJNI_NEW_OBJECT(&members_, &constructor, &made, &too_many, lists, lists), -1);
  EXPECT_EQ(made, nullptr);
  COBJNI_EXCEPTION_CLEAR();
}

TEST_F(WrapperEntryTest, ArraysTestTheIndexBeforeTouchingAnElement) {
  // 9 is the last valid index of ten elements; 10 and -1 lie just outside on either side.
  jsize ten = 10, index = 10, last = 9, negative = -1;
  jarray ints = nullptr;
  ASSERT_EQ(COBJNI_NEW_INT_ARRAY(&ten, &ints), 0);
  EXPECT_EQ(COBJNI_GET_ARRAY_LENGTH(&ints), 10);
  jint value = 123, out = 55;
  EXPECT_EQ(COBJNI_SET_INT_ARRAY_ELEMENT(&ints, &last, &value), 0);
  EXPECT_EQ(COBJNI_GET_INT_ARRAY_ELEMENT(&ints, &last, &out), 0);
  EXPECT_EQ(out, 123);
  for (jsize* outside : {&index, &negative}) {
    // 55 is put back for each index so that a write by the refused read would show.
    out = 55;
    EXPECT_EQ(COBJNI_GET_INT_ARRAY_ELEMENT(&ints, outside, &out), -6);
    EXPECT_EQ(COBJNI_SET_INT_ARRAY_ELEMENT(&ints, outside, &value), -6);
    EXPECT_EQ(out, 55);
    // For primitive arrays the index is answered with a code alone. No exception is raised, so
    // there is nothing for the caller to clear.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_EQ(COBJNI_EXCEPTION_OCCURED(), nullptr);
  }

  // A boolean element is set true only by "1" and read as "1" or "0".
  jarray flags = nullptr;
  ASSERT_EQ(COBJNI_NEW_BOOLEAN_ARRAY(&ten, &flags), 0);
  // 'Y' makes an array element false, whereas the same byte makes a field true. The start value 0
  // is neither '0' nor '1', so the first read is seen to have written.
  jboolean yes = 'Y', one = '1', read = 0;
  COBJNI_SET_BOOLEAN_ARRAY_ELEMENT(&flags, &last, &yes);
  COBJNI_GET_BOOLEAN_ARRAY_ELEMENT(&flags, &last, &read);
  EXPECT_EQ(read, '0');
  COBJNI_SET_BOOLEAN_ARRAY_ELEMENT(&flags, &last, &one);
  COBJNI_GET_BOOLEAN_ARRAY_ELEMENT(&flags, &last, &read);
  EXPECT_EQ(read, '1');

// Writes and reads back the last element and then reads one past the end, where the type's own
// entry must give -6 as well.
#define ELEMENT_ROUND_TRIP(NAME, type, value)                        \
  {                                                                  \
    jarray array = nullptr;                                          \
    ASSERT_EQ(COBJNI_NEW_##NAME##_ARRAY(&ten, &array), 0);           \
    type in = value, element = 0;                                    \
    EXPECT_EQ(COBJNI_SET_##NAME##_ARRAY_ELEMENT(&array, &last, &in), 0);      \
    EXPECT_EQ(COBJNI_GET_##NAME##_ARRAY_ELEMENT(&array, &last, &element), 0); \
    EXPECT_EQ(element, in) << #NAME;                                 \
    EXPECT_EQ(COBJNI_GET_##NAME##_ARRAY_ELEMENT(&array, &index, &element), -6); \
  }
  // The long needs more than 32 bits and the double lies beyond the range of a float, so an
  // element moved with too small a size comes back changed.
  ELEMENT_ROUND_TRIP(BYTE, jbyte, -3)
  ELEMENT_ROUND_TRIP(CHAR, jchar, 0x30a2)
  ELEMENT_ROUND_TRIP(SHORT, jshort, -4)
  ELEMENT_ROUND_TRIP(LONG, jlong, 1LL << 40)
  ELEMENT_ROUND_TRIP(FLOAT, jfloat, 0.25f)
  ELEMENT_ROUND_TRIP(DOUBLE, jdouble, 1e300)
#undef ELEMENT_ROUND_TRIP

  // Object elements: the VM tests the index, and its exception is kept.
  jobjectArray objects = nullptr;
  jobject null_initial = nullptr;
  // Members is the element type, which is what makes the string further down unacceptable.
  ASSERT_EQ(COBJNI_NEW_OBJECT_ARRAY(&ten, &members_, &null_initial, &objects), 0);
  jobject element = nullptr;
  EXPECT_EQ(COBJNI_SET_OBJECT_ARRAY_ELEMENT(&objects, &last, &object_), 0);
  EXPECT_EQ(COBJNI_GET_OBJECT_ARRAY_ELEMENT(&objects, &last, &element), 0);
  EXPECT_TRUE(env_->IsSameObject(element, object_));
  // The code is the same -6 as for primitive arrays, but here an exception is left pending and has
  // to be taken before the next call.
  EXPECT_EQ(COBJNI_GET_OBJECT_ARRAY_ELEMENT(&objects, &index, &element), -6);
  EXPECT_TRUE(take_exception("java/lang/ArrayIndexOutOfBoundsException"));
  // An element of another class: ArrayStoreException's code.
  jobject text = env_->NewStringUTF("x");
  EXPECT_EQ(COBJNI_SET_OBJECT_ARRAY_ELEMENT(&objects, &last, &text), -9);
  COBJNI_EXCEPTION_CLEAR();
  // A negative length: NegativeArraySizeException, and null stored.
  jarray none = ints;
  EXPECT_LT(COBJNI_NEW_INT_ARRAY(&negative, &none), 0);
  EXPECT_EQ(none, nullptr);
  COBJNI_EXCEPTION_CLEAR();
}

TEST_F(WrapperEntryTest, NullReferencesAndIdsNeverReachTheVm) {
  // The VM runs with its JNI checks on: a null reaching it would end the process.
  jobject null_object = nullptr;
  jclass null_class = nullptr;
  jarray null_array = nullptr;
  jfieldID null_field = nullptr;
  jmethodID null_method = nullptr;
  // Valid ids are looked up beforehand, so that a row can combine a null with arguments that are
  // otherwise good.
  jfieldID count = field("count", "I");
  jmethodID echo = method("echo", "(I)I");
  jsize zero_index = 0, length = 1;
  jint value = 0;
  int32_t none = 0;
  // made and field_id start out valid, and the checks after the loop show that the refused entries
  // overwrote them with null.
  jobject made = object_;
  jfieldID field_id = count;
  // The entries return codes, values, characters or nothing. Widening to int64_t lets one table
  // hold them, with the void ones returning 0.
  const std::pair<const char*, std::function<int64_t()>> refusals[] = {
      {"FIND_CLASS", [&] { return COBJNI_FIND_CLASS(nullptr, &null_class); }},
      {"GET_FIELD_ID", [&] { return COBJNI_GET_FIELD_ID(&null_class, "count", "I", &field_id); }},
      {"GET_METHOD_ID name", [&] { return COBJNI_GET_METHOD_ID(&members_, nullptr, "()I", nullptr); }},
      {"NEW_OBJECT", [&] { return COBJNI_NEW_OBJECT(&members_, &null_method, &made, &none, nullptr, nullptr); }},
      {"GET_INT_FIELD object", [&] { return COBJNI_GET_INT_FIELD(&null_object, &count); }},
      {"GET_INT_FIELD id", [&] { return COBJNI_GET_INT_FIELD(&object_, &null_field); }},
      {"SET_STATIC_INT_FIELD", [&] { COBJNI_SET_STATIC_INT_FIELD(&null_class, &count, &value); return 0; }},
      {"CALL_INT_METHOD object", [&] { return COBJNI_CALL_INT_METHOD(&null_object, &echo, &none, nullptr, nullptr); }},
      {"CALL_STATIC_VOID_METHOD id",
       [&] { COBJNI_CALL_STATIC_VOID_METHOD(&members_, &null_method, &none, nullptr, nullptr); return 0; }},
      {"GET_ARRAY_LENGTH", [&] { return COBJNI_GET_ARRAY_LENGTH(&null_array); }},
      {"GET_INT_ARRAY_ELEMENT", [&] { return COBJNI_GET_INT_ARRAY_ELEMENT(&null_array, &zero_index, &value); }},
      {"GET_OBJECT_ARRAY_ELEMENT",
       [&] { return COBJNI_GET_OBJECT_ARRAY_ELEMENT(reinterpret_cast<jobjectArray*>(&null_array), &zero_index, &made); }},
      {"NEW_OBJECT_ARRAY", [&] {
         return COBJNI_NEW_OBJECT_ARRAY(&length, &null_class, &null_object, reinterpret_cast<jobjectArray*>(&made));
       }},
  };
  for (const auto& [entry, refusal] : refusals) {
    int64_t result = refusal();
    // 0 is the answer of entries that give a value or nothing, a negative number that of entries
    // that give a code.
    EXPECT_LE(result, 0) << entry;
    // The NullPointerException is pending, or was taken as the entry's code.
    EXPECT_TRUE(take_exception("java/lang/NullPointerException")) << entry;
  }
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(field_id, nullptr);
}

// Random kinds, counts, values, code sets, indices and lengths through real
// calls and array entries: each gives a value or a code, the VM's JNI checks
// and the sanitizers see nothing wrong.
TEST_F(WrapperEntryTest, MutatedCallsAndIndicesGiveAValueOrACode) {
  // The fixed seed makes the sequence the same in each run, so a round reported as failing can be
  // repeated.
  uint32_t seed = 4711;
  // Unsigned arithmetic wraps at 32 bits by definition. The lowest bits of such a generator repeat
  // after a few steps, so four are shifted out, leaving numbers of up to 28 bits.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 4; };
  jmethodID mix = method("mix", "(ZCBSIJFDLjava/lang/Object;)J");
  jmethodID add = static_method("add", "(II)I");
  jmethodID next_char = static_method("sNext", "(C)C");
  jsize ten = 10;
  jarray ints = nullptr, chars = nullptr;
  ASSERT_EQ(COBJNI_NEW_INT_ARRAY(&ten, &ints), 0);
  ASSERT_EQ(COBJNI_NEW_CHAR_ARRAY(&ten, &chars), 0);
  // mix takes 9 arguments and 10 is one too many; the other two lie above the limit. The lists
  // below have ten entries, so large counts must be refused before the lists are walked.
  const int32_t counts[] = {9, 10, 256, INT32_MAX};
  for (int round = 0; round < 300; ++round) {
    COBJNI_SET_RUNTIME_LOCALE(static_cast<int32_t>(next() % 5));
    // The primitive arguments of any kind (the object one stays an object).
    int32_t kinds[10];
    // Gives -2 to 11, which covers the valid kinds 1 to 9 and a few on both sides.
    for (int32_t& kind : kinds) kind = static_cast<int32_t>(next() % 14) - 2;
    // The VM uses the ninth argument as a reference, and arbitrary bits there would not be a value
    // it can refuse.
    kinds[8] = 9;
    int64_t raw[8];
    // Shifting one 28-bit number by 20 and merging another fills up to 48 bits, so the wide types
    // get more than an int can hold.
    for (int64_t& value : raw) value = static_cast<int64_t>(next()) << 20 | next();
    const void* descriptors[10], * values[10];
    for (int i = 0; i < 10; ++i) {
      descriptors[i] = &kinds[i];
      // The first entry is the address of raw[0] and never null, so these calls stay with the list
      // form. The object itself may be null, which is a valid argument.
      values[i] = i < 8 ? static_cast<const void*>(&raw[i]) : (next() % 2 ? object_ : nullptr);
    }
    int32_t count = counts[next() % std::size(counts)];
    (void)COBJNI_CALL_LONG_METHOD(&object_, &mix, &count, descriptors, values);
    // The exception must be taken here, since the calls that follow would otherwise start with one
    // pending.
    if (count > 255) {
      EXPECT_TRUE(take_exception("java/lang/Exception")) << round;
    }
    int32_t two = 2;
    (void)COBJNI_CALL_STATIC_INT_METHOD(&members_, &add, &two, descriptors, values);
    int32_t one = 1;
    // The two bytes need not form a character in the code set chosen for this round; the
    // conversion has to cope with whatever they are.
    unsigned char item[2] = {static_cast<unsigned char>(next()), static_cast<unsigned char>(next())};
    int32_t char_kind = 2;
    const void* empty[] = {nullptr};
    (void)COBJNI_CALL_STATIC_CHAR_METHOD(&members_, &next_char, &one, empty, empty, &char_kind, item);
    ASSERT_FALSE(env_->ExceptionCheck()) << round;

    // About a third of the indices are large; the rest lie between -2 and 13, close around the
    // valid 0 to 9.
    jsize index = static_cast<jsize>(next() % 3 == 0 ? next() : next() % 14) - (next() % 2 ? 2 : 0);
    jint element = 0;
    int32_t code = COBJNI_SET_INT_ARRAY_ELEMENT(&ints, &index, &element);
    EXPECT_EQ(code, index >= 0 && index < 10 ? 0 : -6) << index;
    jchar letter = 0;
    // Both arrays have ten elements, so the same index must give the same code for either type.
    EXPECT_EQ(COBJNI_GET_CHAR_ARRAY_ELEMENT(&chars, &index, &letter), code);
    // About a quarter of the lengths run from 0 down to -99, the others from 0 to 63. Zero is a
    // valid length and must give an array.
    jsize length = static_cast<jsize>(next() % 4 == 0 ? -static_cast<int32_t>(next() % 100) : next() % 64);
    jarray made = nullptr;
    code = COBJNI_NEW_BYTE_ARRAY(&length, &made);
    EXPECT_EQ(code == 0, made != nullptr);
    EXPECT_EQ(code == 0, length >= 0);
    // Local references last until the native code returns to Java, which doesn't happen here, so
    // 300 rounds would pile them up.
    if (made != nullptr) env_->DeleteLocalRef(made);
    // A negative length has left its exception pending, and the next round must start without one.
    COBJNI_EXCEPTION_CLEAR();
  }
}

TEST_F(WrapperEntryTest, AThreadWithoutAJniEnvGetsTheFailureValue) {
  jint value = 0;
  jsize index = 0, length = 4;
  jarray array = nullptr;
  jclass found = nullptr;
  // The id is looked up on this thread, because the lookup needs the environment that the other
  // thread lacks.
  jfieldID count = field("count", "I");
  // The new thread is never attached. Entries with a code give -1 there, while the field read
  // gives 0, which can't be told from a real value. Joining at once keeps the captured variables
  // alive for as long as the thread uses them.
  std::thread([&] {
    EXPECT_EQ(COBJNI_FIND_CLASS("Members", &found), -1);
    EXPECT_EQ(COBJNI_NEW_INT_ARRAY(&length, &array), -1);
    EXPECT_EQ(COBJNI_GET_INT_ARRAY_ELEMENT(&array, &index, &value), -1);
    EXPECT_EQ(COBJNI_GET_INT_FIELD(&object_, &count), 0);
  }).join();
  EXPECT_EQ(found, nullptr);
}

}  // namespace
