// Java classes that the adapter classes of the class tests stand for: a
// class, a subclass of it and an unrelated class (an exception class, for
// the exception programs).
public class Animal {
    public Animal() {}
    // Object fields for the adapter get programs: one null, one set.
    public Animal friend;
    public Animal me = this;
    public static Animal nobody;
    public static Animal first = new Dog();
    // Throws a Stone, an exception unrelated to Animal.
    public static void throwStone() { throw new Stone(); }
    // Throws a NullPointerException without a message.
    public static void failWithNull() { throw new NullPointerException(); }
}

class Dog extends Animal {
    public Dog() {}
}

class Stone extends RuntimeException {
    public Stone() {}
}
